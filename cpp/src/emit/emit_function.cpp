/*
 * Writes a function's visibility and body back through emit_tokens, which applies the parser's
 * marks.
 */
#include "emit/emit_function.h"
#include "emit/emit_tokens.h"

namespace tovrel {

// pub, pub(crate), pub(in a::b); nothing for a private function.
void emit_visibility(const Parser& p, const Visibility& v, TokenSink& out) {
  if (v.kind == Visibility::Kind::None) return;
  // Without a group the range is the `pub` token alone; otherwise it runs past the group's whole
  // subtree.
  TokenIndex end = v.group == kNoToken ? v.pub + 1 : p.tokens().subtree_end(v.group);
  emit_tokens(p, v.pub, end, out);
}

// { #![inner] statements }
void emit_body(const Parser& p, const Body& b, const std::vector<Attribute>& attrs,
               TokenSink& out) {
  const TokenTable& t = p.tokens();
  out.open(Delimiter::Brace, t.span(b.brace));
  // These come from attrs, since the token range below starts only at stmts_begin.
  for (const Attribute& a : attrs) {
    if (a.inner) emit_attribute(p, a, out);
  }
  emit_tokens(p, b.stmts_begin, t.subtree_end(b.brace), out);
  out.close();
}

}  // namespace tovrel
