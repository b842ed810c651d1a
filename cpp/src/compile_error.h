// A parse error as the compiler reports it: `::core::compile_error! { "msg" }`
// with the path at the error's start and the message at its end.
#ifndef TOVREL_COMPILE_ERROR_H
#define TOVREL_COMPILE_ERROR_H

#include "emit/token_sink.h"
#include "parse_error.h"

namespace tovrel {

void render_compile_error(const ParseError& e, TokenSink& out);

}  // namespace tovrel

#endif  // TOVREL_COMPILE_ERROR_H
