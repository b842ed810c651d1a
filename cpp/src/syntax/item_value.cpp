// Constants, statics and type aliases. The compiler parses each without its
// value anywhere (`const X: u8;`, `type T;`) and refuses that later only where
// a value is needed, so the value is optional here.
#include "syntax/expr.h"
#include "syntax/generics.h"
#include "syntax/ident.h"
#include "syntax/item.h"
#include "syntax/ty.h"

namespace tovrel {

namespace {

// `= expr`, if written.
bool parse_initializer(Parser& p, Cursor& c) {
  if (!p.peek_punct(c, "=") || p.peek_punct(c, "==") || p.peek_punct(c, "=>")) return true;
  c.bump();
  return parse_expr(p, c);
}

}  // namespace

// const X: T = expr;  const _: T = expr;
bool parse_const_item(Parser& p, Cursor& c, ItemContext) {
  c.bump();  // const
  if (!p.eat_word(c, "_") && !parse_item_name(p, c, nullptr)) return false;
  if (!p.expect_punct(c, ":")) return false;
  if (!parse_type(p, c)) return false;
  if (!parse_initializer(p, c)) return false;
  return p.expect_punct(c, ";");
}

// unsafe static mut X: T = expr;  safe static X: T;
bool parse_static_item(Parser& p, Cursor& c, ItemContext) {
  if (!p.eat_word(c, "safe")) p.eat_word(c, "unsafe");
  c.bump();  // static
  p.eat_word(c, "mut");
  if (!parse_item_name(p, c, nullptr)) return false;
  if (!p.expect_punct(c, ":")) return false;
  if (!parse_type(p, c)) return false;
  if (!parse_initializer(p, c)) return false;
  return p.expect_punct(c, ";");
}

// type T<A>: Bound where A: B = U where A: C;
bool parse_type_alias_item(Parser& p, Cursor& c, ItemContext) {
  c.bump();  // type
  if (!parse_item_name(p, c, nullptr)) return false;
  GenericParamList generics;
  if (!parse_generic_params(p, c, &generics)) return false;
  if (p.eat_punct(c, ":") && !parse_type_bounds(p, c, true)) return false;
  WhereClause where;
  if (!parse_where_clause(p, c, &where)) return false;
  if (p.peek_punct(c, "=") && !p.peek_punct(c, "==") && !p.peek_punct(c, "=>")) {
    c.bump();
    if (!parse_type(p, c)) return false;
    WhereClause after;
    if (!parse_where_clause(p, c, &after)) return false;
  }
  return p.expect_punct(c, ";");
}

}  // namespace tovrel
