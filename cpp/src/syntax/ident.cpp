#include "syntax/ident.h"

#include "syntax/path.h"

namespace tovrel {

namespace {

constexpr std::string_view kRefusedWords[] = {
    "_",        "abstract", "as",     "async",    "await", "become", "box",    "break",  "const",
    "continue", "crate",    "do",     "dyn",      "else",  "enum",   "extern", "false",  "final",
    "fn",       "for",      "if",     "impl",     "in",    "let",    "loop",   "macro",  "match",
    "mod",      "move",     "mut",    "override", "priv",  "pub",    "ref",    "return", "Self",
    "self",     "static",   "struct", "super",    "trait", "true",   "try",    "type",   "typeof",
    "unsafe",   "unsized",  "use",    "virtual",  "where", "while",  "yield",
};

}  // namespace

std::string written_form(const TokenTable& t, TokenIndex ident) {
  std::string s;
  if (t.raw(ident)) s = "r#";
  s += t.text(ident);
  return s;
}

bool is_refused_word(std::string_view written) {
  for (std::string_view w : kRefusedWords) {
    if (w == written) return true;
  }
  return false;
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
  if (t == kNoToken || !p.tokens().is_ident(t)) return p.fail_expected(c, "identifier");
  std::string written = written_form(p.tokens(), t);
  if (is_refused_word(written)) return p.fail_at(t, found_keyword_message(written));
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
  if (out) *out = t;
  return true;
}

}  // namespace tovrel
