// Traits and implementations.
#include "syntax/generics.h"
#include "syntax/ident.h"
#include "syntax/item.h"
#include "syntax/ty.h"

namespace tovrel {

namespace {

// After `impl`, `<` opens generic parameters unless it starts a qualified
// path type (`impl <T as Tr>::X {}`): the parameters start with `>`, `#`, a
// lifetime, `const`, or a name followed by `>`, `,`, `:` or `=`.
bool peek_impl_generics(const Parser& p, const Cursor& c) {
  if (!p.peek_punct(c, "<")) return false;
  if (p.peek_punct(c, ">", 1) || p.peek_punct(c, "#", 1) || p.peek_lifetime(c, 1) ||
      p.peek_word(c, "const", 1)) {
    return true;
  }
  TokenIndex name = c.peek(1);
  if (!p.tokens().is_ident(name)) return false;
  return p.peek_punct(c, ">", 2) || p.peek_punct(c, ",", 2) ||
         (p.peek_punct(c, ":", 2) && !p.peek_punct(c, "::", 2)) || p.peek_punct(c, "=", 2);
}

// !Trait for T, Trait for T, or T
bool parse_impl_target(Parser& p, Cursor& c) {
  bool negative = p.eat_punct(c, "!");
  if (!parse_type(p, c)) return false;
  if (p.eat_word(c, "for")) return parse_type(p, c);
  if (negative) return p.fail_expected(c, "`for`");
  return true;
}

}  // namespace

// unsafe auto trait T<A>: B + C where A: D { #![inner] items }
bool parse_trait_item(Parser& p, Cursor& c, ItemContext) {
  p.eat_word(c, "unsafe");
  p.eat_word(c, "auto");
  c.bump();  // trait
  if (!parse_item_name(p, c, nullptr)) return false;
  GenericParamList generics;
  if (!parse_generic_params(p, c, &generics)) return false;
  if (p.eat_punct(c, ":") && !parse_type_bounds(p, c, true)) return false;
  WhereClause where;
  if (!parse_where_clause(p, c, &where)) return false;
  return parse_item_body(p, c, ItemContext::Trait);
}

// unsafe impl<A> !Trait for T where A: B { #![inner] items }
bool parse_impl_item(Parser& p, Cursor& c, ItemContext) {
  p.eat_word(c, "unsafe");
  c.bump();  // impl
  if (peek_impl_generics(p, c)) {
    GenericParamList generics;
    if (!parse_generic_params(p, c, &generics)) return false;
  }
  if (!parse_impl_target(p, c)) return false;
  WhereClause where;
  if (!parse_where_clause(p, c, &where)) return false;
  return parse_item_body(p, c, ItemContext::Impl);
}

}  // namespace tovrel
