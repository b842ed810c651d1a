/*
 * Reads one name from the cursor: both parsers peek a token, test it and bump only once it is
 * accepted, so `out` is written on success alone; they differ in which words they refuse.
 */
#include "syntax/ident.h"

#include "syntax/keywords.h"
#include "syntax/path.h"

namespace tovrel {

std::string written_form(const TokenTable& t, TokenIndex ident) {
  std::string s;
  // The token's text lacks the prefix, so a raw `type` is written back as `r#type`.
  if (t.raw(ident)) s = "r#";
  s += t.text(ident);
  return s;
}

bool is_refused_word(std::string_view written) {
  return written == "_" || written == "try" || is_reserved_word(written);
}

bool is_refused_ident(const TokenTable& t, TokenIndex ident) {
  // A raw identifier's written form starts with `r#`, which no refused word
  // does.
  return !t.raw(ident) && is_refused_word(t.text(ident));
}

std::string found_keyword_message(std::string_view written) {
  std::string m = "expected identifier, found keyword `";
  m += written;
  m += '`';
  return m;
}

// fn name
bool parse_name(Parser& p, Cursor& c, TokenIndex* out) {
  TokenIndex t = c.peek();
  if (!p.tokens().is_ident(t)) return p.fail_expected(c, "identifier");
  if (is_refused_ident(p.tokens(), t)) {
    return p.fail_at(t, found_keyword_message(written_form(p.tokens(), t)));
  }
  c.bump();
  if (out) *out = t;
  return true;
}

// mod name, struct Name
bool parse_item_name(Parser& p, Cursor& c, TokenIndex* out) {
  TokenIndex t = c.peek();
  if (!p.tokens().is_ident(t)) return p.fail_expected(c, "identifier");
  if (!is_identifier(p.tokens(), t)) {
    return p.fail_at(t, found_keyword_message(written_form(p.tokens(), t)));
  }
  c.bump();
  // `out` may be null when the caller needs only the check.
  if (out) *out = t;
  return true;
}

}  // namespace tovrel
