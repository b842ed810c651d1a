/*
 * Reads runs of attributes, recording each as token positions rather than copied text. The loops
 * look for the opening marks before a parse begins, so from there on missing brackets are an
 * error. A failure stops the run at once, and attributes already appended stay in `out`.
 */
#include "syntax/attr.h"

#include "syntax/expr.h"
#include "syntax/path.h"

namespace tovrel {

namespace {

// The inside of the brackets: `path`, `path(tokens)`, `path = expr`, and
// `unsafe(...)`, whose path is the one word `unsafe`.
bool parse_attribute_content(Parser& p, Cursor& c, Attribute& a) {
  a.path_begin = c.pos();
  if (!p.eat_word(c, "unsafe") && !parse_path(p, c, PathStyle::Mod)) return false;
  a.path_end = c.pos();
  TokenIndex next = c.peek();
  if (p.tokens().is_group(next)) {
    a.form = Attribute::Form::List;
    a.list = c.bump();
    // The list's tokens are not parsed here, only marked to be written back as they came.
    p.mark(a.list, Mark::Verbatim);
  } else if (p.peek_punct(c, "=") && !p.peek_punct(c, "==")) {
    // `==` is ruled out first, so that its first half is not taken for the sign before a value.
    a.form = Attribute::Form::NameValue;
    a.eq = c.bump();
    a.value_begin = c.pos();
    if (!parse_expr(p, c)) return false;
    a.value_end = c.pos();
  }
  return true;
}

// #[...] after the `#` (and `!`) have been taken.
bool parse_attribute_brackets(Parser& p, Cursor& c, Attribute& a) {
  if (!p.peek_group(c, Delimiter::Bracket)) return p.fail_expected(c, "square brackets");
  a.bracket = c.bump();
  Cursor inner = c.contents(a.bracket);
  if (!parse_attribute_content(p, inner, a)) return false;
  p.finish_group(inner);
  return true;
}

bool parse_attribute(Parser& p, Cursor& c, bool inner, std::vector<Attribute>* out) {
  uint32_t n = p.open_node();
  TokenIndex begin = c.pos();
  Attribute a;
  a.inner = inner;
  // The calling loop has already seen the `#`, and the `!` of an inner attribute, so both are
  // taken unchecked.
  a.hash = c.bump();
  if (inner) a.bang = c.bump();
  if (!parse_attribute_brackets(p, c, a)) return false;
  p.close_node(NodeKind::Attribute, n, begin, c.pos());
  if (out) out->push_back(a);
  return true;
}

}  // namespace

// #[outer] #[outer]
bool parse_outer_attributes(Parser& p, Cursor& c, std::vector<Attribute>* out) {
  while (p.peek_punct(c, "#")) {
    if (!parse_attribute(p, c, false, out)) return false;
  }
  return true;
}

// #![inner] #![inner]
bool parse_inner_attributes(Parser& p, Cursor& c, std::vector<Attribute>* out) {
  // Without the `!`, a `#` ends the run and stays unread.
  while (p.peek_punct(c, "#") && p.peek_punct(c, "!", 1)) {
    if (!parse_attribute(p, c, true, out)) return false;
  }
  return true;
}

}  // namespace tovrel
