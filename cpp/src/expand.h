// The expansion of `#[corresponds(NAME)]` on a function.
#ifndef TOVREL_EXPAND_H
#define TOVREL_EXPAND_H

#include "emit/token_sink.h"
#include "tokens.h"

namespace tovrel {

// Tokens [0, arg_count) are the argument, [arg_count, size) the item. On
// success the output is the function with the three documentation attributes
// after its outer attributes; on a malformed argument or item it is one
// compile error, and nothing else.
void corresponds(const TokenTable& tokens, TokenIndex arg_count, TokenSink& out);

}  // namespace tovrel

#endif  // TOVREL_EXPAND_H
