/*
 * Writes an attribute back from its parsed parts. The bracket group is opened anew with its old
 * span, while the tokens inside go through emit_tokens, so their marks still apply.
 */
#include "emit/emit_function.h"
#include "emit/emit_tokens.h"

namespace tovrel {

// #[path], #[path(kept tokens)], #[path = value], #![...]
void emit_attribute(const Parser& p, const Attribute& a, TokenSink& out) {
  const TokenTable& t = p.tokens();
  emit_tokens(p, a.hash, a.hash + 1, out);
  if (a.inner) emit_tokens(p, a.bang, a.bang + 1, out);
  out.open(Delimiter::Bracket, t.span(a.bracket));
  emit_tokens(p, a.path_begin, a.path_end, out);
  switch (a.form) {
    case Attribute::Form::Path:
      break;
    case Attribute::Form::List:
      emit_tokens(p, a.list, t.subtree_end(a.list), out);
      break;
    case Attribute::Form::NameValue:
      emit_tokens(p, a.eq, a.eq + 1, out);
      emit_tokens(p, a.value_begin, a.value_end, out);
      break;
  }
  out.close();
}

void emit_outer_attributes(const Parser& p, const std::vector<Attribute>& attrs, TokenSink& out) {
  for (const Attribute& a : attrs) {
    // Inner attributes are left to emit_body, which writes them inside the function's braces.
    if (!a.inner) emit_attribute(p, a, out);
  }
}

}  // namespace tovrel
