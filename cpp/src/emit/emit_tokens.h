// Writes parsed tokens back by the marks their parse left on them.
#ifndef TOVREL_EMIT_EMIT_TOKENS_H
#define TOVREL_EMIT_EMIT_TOKENS_H

#include "emit/token_sink.h"
#include "syntax/parser.h"

namespace tovrel {

// Writes the raw token range [begin, end): identifiers and literals as they
// came; each punct with the spacing of its operator; delimited groups rebuilt
// with their whole span on both delimiters (or around their contents as they
// came, for kept tokens); invisible groups without their delimiters unless
// the parse asked for parentheses.
void emit_tokens(const Parser& p, TokenIndex begin, TokenIndex end, TokenSink& out);

}  // namespace tovrel

#endif  // TOVREL_EMIT_EMIT_TOKENS_H
