// Structs, enums and unions, and the fields they share.
#include "syntax/attr.h"
#include "syntax/expr.h"
#include "syntax/generics.h"
#include "syntax/ident.h"
#include "syntax/item.h"
#include "syntax/ty.h"
#include "syntax/vis.h"

namespace tovrel {

namespace {

// #[attr] pub a: T
bool parse_named_field(Parser& p, Cursor& c) {
  uint32_t n = p.open_node();
  TokenIndex begin = c.pos();
  if (!parse_outer_attributes(p, c, nullptr)) return false;
  if (!parse_visibility(p, c, nullptr)) return false;
  if (!parse_item_name(p, c, nullptr)) return false;
  if (!p.expect_punct(c, ":")) return false;
  if (!parse_type(p, c)) return false;
  p.close_node(NodeKind::Field, n, begin, c.pos());
  return true;
}

// #[attr] pub(crate) T
bool parse_tuple_field(Parser& p, Cursor& c) {
  uint32_t n = p.open_node();
  TokenIndex begin = c.pos();
  if (!parse_outer_attributes(p, c, nullptr)) return false;
  if (!parse_visibility(p, c, nullptr)) return false;
  if (!parse_type(p, c)) return false;
  p.close_node(NodeKind::Field, n, begin, c.pos());
  return true;
}

// Elements separated by commas, a trailing comma allowed; a missing comma
// ends the list and leaves the rest to the group's leftover check.
bool parse_comma_list(Parser& p, Cursor& c, bool (*element)(Parser&, Cursor&)) {
  while (!c.at_end()) {
    if (!element(p, c)) return false;
    if (!p.eat_punct(c, ",")) break;
  }
  return true;
}

// ( fields ) or { fields }, entered and finished.
bool parse_field_group(Parser& p, Cursor& c, bool (*fields)(Parser&, Cursor&)) {
  Cursor inner = c.contents(c.bump());
  if (!fields(p, inner)) return false;
  p.finish_group(inner);
  return true;
}

// #[attr] V, V(T), V { a: T }, V = 3
bool parse_variant(Parser& p, Cursor& c) {
  uint32_t n = p.open_node();
  TokenIndex begin = c.pos();
  if (!parse_outer_attributes(p, c, nullptr)) return false;
  if (!parse_visibility(p, c, nullptr)) return false;
  if (!parse_item_name(p, c, nullptr)) return false;
  if (p.peek_group(c, Delimiter::Parenthesis)) {
    if (!parse_field_group(p, c, parse_tuple_fields)) return false;
  } else if (p.peek_group(c, Delimiter::Brace)) {
    if (!parse_field_group(p, c, parse_named_fields)) return false;
  }
  if (p.peek_punct(c, "=") && !p.peek_punct(c, "==") && !p.peek_punct(c, "=>")) {
    c.bump();
    if (!parse_expr(p, c)) return false;
  }
  p.close_node(NodeKind::Variant, n, begin, c.pos());
  return true;
}

bool parse_variants(Parser& p, Cursor& c) {
  return parse_comma_list(p, c, parse_variant);
}

// The keyword, the name and the generic parameters of a struct, enum or union.
bool parse_adt_head(Parser& p, Cursor& c) {
  c.bump();  // struct, enum, union
  if (!parse_item_name(p, c, nullptr)) return false;
  GenericParamList generics;
  return parse_generic_params(p, c, &generics);
}

bool parse_where(Parser& p, Cursor& c) {
  WhereClause where;
  return parse_where_clause(p, c, &where);
}

}  // namespace

bool parse_named_fields(Parser& p, Cursor& c) {
  return parse_comma_list(p, c, parse_named_field);
}

bool parse_tuple_fields(Parser& p, Cursor& c) {
  return parse_comma_list(p, c, parse_tuple_field);
}

// struct S<T> where T: A;  struct S<T>(T) where T: A;  struct S<T> where T: A { a: T }
bool parse_struct_item(Parser& p, Cursor& c, ItemContext) {
  if (!parse_adt_head(p, c)) return false;
  if (p.peek_group(c, Delimiter::Parenthesis)) {
    if (!parse_field_group(p, c, parse_tuple_fields)) return false;
    if (!parse_where(p, c)) return false;
    return p.expect_punct(c, ";");
  }
  if (!parse_where(p, c)) return false;
  if (p.eat_punct(c, ";")) return true;
  if (!p.peek_group(c, Delimiter::Brace)) {
    return p.fail_expected(c, "`;`, parentheses or curly braces");
  }
  return parse_field_group(p, c, parse_named_fields);
}

// enum E<T> where T: A { V, V(T), V { a: T }, V = 3 }
bool parse_enum_item(Parser& p, Cursor& c, ItemContext) {
  if (!parse_adt_head(p, c)) return false;
  if (!parse_where(p, c)) return false;
  if (!p.peek_group(c, Delimiter::Brace)) return p.fail_expected(c, "curly braces");
  return parse_field_group(p, c, parse_variants);
}

// union U<T> where T: A { a: T }
bool parse_union_item(Parser& p, Cursor& c, ItemContext) {
  if (!parse_adt_head(p, c)) return false;
  if (!parse_where(p, c)) return false;
  if (!p.peek_group(c, Delimiter::Brace)) return p.fail_expected(c, "curly braces");
  return parse_field_group(p, c, parse_named_fields);
}

}  // namespace tovrel
