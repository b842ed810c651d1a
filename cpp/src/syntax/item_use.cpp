// `use` declarations and their trees.
#include "syntax/ident.h"
#include "syntax/item.h"

namespace tovrel {

namespace {

// A segment of a `use` path: a name, or `self`, `super`, `crate`, `Self`.
bool peek_use_segment(const Parser& p, const Cursor& c, unsigned n) {
  TokenIndex t = c.peek(n);
  if (!p.tokens().is_ident(t)) return false;
  const TokenTable& k = p.tokens();
  return !is_refused_ident(k, t) || k.is_word(t, "self") || k.is_word(t, "super") ||
         k.is_word(t, "crate") || k.is_word(t, "Self");
}

// ::a::b::c, stopping before a `::` that leads to `*` or a group.
bool parse_use_path(Parser& p, Cursor& c) {
  uint32_t n = p.open_node();
  TokenIndex begin = c.pos();
  p.eat_punct(c, "::");
  do {
    uint32_t s = p.open_node();
    TokenIndex seg = c.pos();
    c.bump();
    p.close_node(NodeKind::PathSegment, s, seg, c.pos());
  } while (p.peek_punct(c, "::") && peek_use_segment(p, c, 2) && p.eat_punct(c, "::"));
  p.close_node(NodeKind::Path, n, begin, c.pos());
  return true;
}

// as name, as _
bool parse_use_rename(Parser& p, Cursor& c) {
  if (!p.eat_word(c, "as")) return true;
  if (p.eat_word(c, "_")) return true;
  return parse_item_name(p, c, nullptr);
}

// { tree, tree, }
bool parse_use_group(Parser& p, Cursor& c) {
  Cursor inner = c.contents(c.bump());
  while (!inner.at_end()) {
    if (!parse_use_tree(p, inner)) return false;
    if (!p.eat_punct(inner, ",")) break;
  }
  p.finish_group(inner);
  return true;
}

}  // namespace

// a::b as c, a::{b, c::*}, ::*, {a, b}, self
bool parse_use_tree(Parser& p, Cursor& c) {
  Nesting nest(p, c);
  if (!nest) return false;
  uint32_t n = p.open_node();
  TokenIndex begin = c.pos();
  unsigned lead = p.peek_punct(c, "::") ? 2 : 0;
  if (peek_use_segment(p, c, lead)) {
    if (!parse_use_path(p, c)) return false;
    if (!p.eat_punct(c, "::")) {
      if (!parse_use_rename(p, c)) return false;
      p.close_node(NodeKind::UseTree, n, begin, c.pos());
      return true;
    }
  } else {
    p.eat_punct(c, "::");
  }
  if (p.peek_punct(c, "*")) {
    c.bump();
  } else if (p.peek_group(c, Delimiter::Brace)) {
    if (!parse_use_group(p, c)) return false;
  } else {
    return p.fail_expected(c, "identifier, `*` or curly braces");
  }
  p.close_node(NodeKind::UseTree, n, begin, c.pos());
  return true;
}

// use a::{b, c as d};
bool parse_use_item(Parser& p, Cursor& c, ItemContext) {
  c.bump();  // use
  if (!parse_use_tree(p, c)) return false;
  return p.expect_punct(c, ";");
}

}  // namespace tovrel
