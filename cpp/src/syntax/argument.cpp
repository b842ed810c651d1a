/*
 * Accepts exactly one identifier, checking in turn for empty input, another kind of token, a
 * refused word and leftovers; the first check that fails decides the error.
 */
#include "syntax/argument.h"

#include "cursor.h"
#include "syntax/ident.h"

namespace tovrel {

namespace {

ArgumentResult refuse(std::string message, SpanId at) {
  return ArgumentResult{kNoToken, ParseError{std::move(message), at, at}};
}

}  // namespace

// name, r#name, ⟦name⟧
ArgumentResult parse_argument(const TokenTable& t, TokenIndex begin, TokenIndex end) {
  // There is no token to take a span from, so the error falls on the call site.
  if (begin >= end) return refuse("unexpected end of input, expected identifier", kCallSite);
  SpanId first = t.error_span(begin);
  Cursor c(t, begin, end, kNoToken);
  TokenIndex found = c.bump();
  if (!t.is_ident(found)) return refuse("expected identifier", first);
  std::string written = written_form(t, found);
  if (is_refused_word(written)) return refuse(found_keyword_message(written), first);
  TokenIndex leftover = c.peek();
  if (leftover != kNoToken) return refuse("unexpected token", t.whole_span(leftover));
  return ArgumentResult{found, ParseError{}};
}

}  // namespace tovrel
