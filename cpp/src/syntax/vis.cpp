/*
 * Reads an optional `pub` with its restriction, closing a Visibility node and, where `out` is
 * given, filling it with the token positions found. Without `pub` the cursor stays put, no node is
 * closed and the kind is None.
 */
#include "syntax/vis.h"

#include "syntax/path.h"

namespace tovrel {

namespace {

bool is_restriction_word(const TokenTable& t, TokenIndex i) {
  return i != kNoToken && (t.is_word(i, "crate") || t.is_word(i, "self") || t.is_word(i, "super"));
}

}  // namespace

// pub, pub(crate), pub(self), pub(super), pub(in a::b)
bool parse_visibility(Parser& p, Cursor& c, Visibility* out) {
  Visibility v;
  uint32_t n = p.open_node();
  TokenIndex begin = c.pos();
  if (!p.peek_word(c, "pub")) {
    if (out) *out = v;
    return true;
  }
  v.kind = Visibility::Kind::Public;
  v.pub = c.bump();
  if (p.peek_group(c, Delimiter::Parenthesis)) {
    TokenIndex g = c.peek();
    Cursor inner = c.contents(g);
    const TokenTable& t = p.tokens();
    // The word must be the only token in the group: in the tuple field `pub (crate::A, B)` more
    // tokens follow `crate`, so the parentheses are left for the caller to read as a type.
    if (is_restriction_word(t, inner.peek()) && inner.peek(1) == kNoToken) {
      v.kind = Visibility::Kind::RestrictedWord;
      v.group = c.bump();
      v.path_begin = inner.pos();
      inner.bump();
      v.path_end = inner.pos();
    } else if (p.peek_word(inner, "in")) {
      v.kind = Visibility::Kind::RestrictedPath;
      v.group = c.bump();
      v.in = inner.bump();
      v.path_begin = inner.pos();
      if (!parse_path(p, inner, PathStyle::Mod)) return false;
      v.path_end = inner.pos();
      p.finish_group(inner);
    }
  }
  p.close_node(NodeKind::Visibility, n, begin, c.pos());
  if (out) *out = v;
  return true;
}

}  // namespace tovrel
