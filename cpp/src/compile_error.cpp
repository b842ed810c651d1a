/*
 * Spells a parse error out as a macro call, token by token, taking its two spans from the error.
 */
#include "compile_error.h"

namespace tovrel {

void render_compile_error(const ParseError& e, TokenSink& out) {
  // Joint then Alone makes the two colons one `::`.
  out.punct(':', Spacing::Joint, e.start);
  out.punct(':', Spacing::Alone, e.start);
  out.ident("core", false, e.start);
  out.punct(':', Spacing::Joint, e.start);
  out.punct(':', Spacing::Alone, e.start);
  out.ident("compile_error", false, e.start);
  out.punct('!', Spacing::Alone, e.start);
  out.open(Delimiter::Brace, e.end);
  out.string_literal(e.message, e.end);
  out.close();
}

}  // namespace tovrel
