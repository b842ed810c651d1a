#include "syntax/generics.h"

#include "syntax/attr.h"
#include "syntax/path.h"
#include "syntax/ty.h"

namespace tovrel {

namespace {

bool peek_single_colon(const Parser& p, const Cursor& c) {
  return peek_char(p, c, ':') && !p.peek_punct(c, "::");
}

// 'b + 'c, with a trailing `+` allowed
bool parse_lifetime_bounds(Parser& p, Cursor& c) {
  while (p.peek_lifetime(c)) {
    if (!parse_lifetime(p, c)) return false;
    if (!peek_char(p, c, '+')) break;
    c.bump();
  }
  return true;
}

// `: bounds` after a parameter. A `:` with nothing after it is legal and
// means nothing, so it is not written back.
bool parse_param_bounds(Parser& p, Cursor& c, bool lifetime) {
  if (!peek_single_colon(p, c)) return true;
  TokenIndex colon = c.bump();
  TokenIndex before = c.pos();
  bool ok = lifetime ? parse_lifetime_bounds(p, c) : parse_type_bounds(p, c, true);
  if (!ok) return false;
  if (c.pos() == before) p.mark(colon, Mark::Dropped);
  return true;
}

// = 3, = -1, = { N }, = N
bool parse_const_default(Parser& p, Cursor& c) {
  if (!peek_char(p, c, '=')) return true;
  c.bump();
  if (peek_const_arg(p, c)) return parse_const_arg(p, c);
  if (peek_path(p, c, PathStyle::Expr)) return parse_path(p, c, PathStyle::Expr);
  return p.fail_expected(c, "constant");
}

// const N: usize = 3
bool parse_const_param(Parser& p, Cursor& c) {
  c.bump();  // const
  if (!is_identifier(p.tokens(), c.peek())) return p.fail_expected(c, "identifier");
  c.bump();
  if (!p.expect_punct(c, ":") || !parse_type(p, c)) return false;
  return parse_const_default(p, c);
}

// T: Bound = Default
bool parse_type_param(Parser& p, Cursor& c) {
  c.bump();  // the name
  if (!parse_param_bounds(p, c, false)) return false;
  if (!peek_char(p, c, '=')) return true;
  c.bump();
  return parse_type(p, c);
}

// #[attr] 'a: 'b, #[attr] T: A = B, #[attr] const N: usize = 3
bool parse_generic_param(Parser& p, Cursor& c, GenericParam::Kind* kind) {
  NodeStart s = start_node(p, c);
  if (!parse_outer_attributes(p, c, nullptr)) return false;
  if (p.peek_lifetime(c)) {
    *kind = GenericParam::Kind::Lifetime;
    if (!parse_lifetime(p, c) || !parse_param_bounds(p, c, true)) return false;
    return finish_node(p, c, NodeKind::LifetimeParam, s);
  }
  if (p.peek_word(c, "const")) {
    *kind = GenericParam::Kind::Const;
    if (!parse_const_param(p, c)) return false;
    return finish_node(p, c, NodeKind::ConstParam, s);
  }
  if (!is_identifier(p.tokens(), c.peek())) return p.fail_expected(c, "generic parameter");
  *kind = GenericParam::Kind::Type;
  if (!parse_type_param(p, c)) return false;
  return finish_node(p, c, NodeKind::TypeParam, s);
}

bool peek_predicate(const Parser& p, const Cursor& c) {
  return p.peek_lifetime(c) || peek_type(p, c);
}

// 'a: 'b + 'c, T: A + B, for<'a> F: Fn(&'a T)
bool parse_where_predicate(Parser& p, Cursor& c) {
  NodeStart s = start_node(p, c);
  if (p.peek_lifetime(c)) {
    if (!parse_lifetime(p, c) || !p.expect_punct(c, ":")) return false;
    if (!parse_lifetime_bounds(p, c)) return false;
    return finish_node(p, c, NodeKind::WherePredicate, s);
  }
  if (!parse_for_binder(p, c) || !parse_type(p, c)) return false;
  if (!p.expect_punct(c, ":") || !parse_type_bounds(p, c, true)) return false;
  return finish_node(p, c, NodeKind::WherePredicate, s);
}

}  // namespace

// <'a: 'b, T: Bound = Default, const N: usize = 3>; any order of kinds is
// taken, so that lifetimes written late can be moved to the front.
bool parse_generic_params(Parser& p, Cursor& c, GenericParamList* out) {
  if (!peek_char(p, c, '<')) return true;
  NodeStart s = start_node(p, c);
  GenericParamList list;
  list.lt = c.bump();
  while (!peek_char(p, c, '>')) {
    GenericParam param;
    param.begin = c.pos();
    if (!parse_generic_param(p, c, &param.kind)) return false;
    param.end = c.pos();
    if (peek_char(p, c, ',')) param.comma = c.bump();
    list.params.push_back(param);
    if (param.comma == kNoToken && !peek_char(p, c, '>')) return p.fail_expected(c, "`,` or `>`");
  }
  list.gt = c.bump();
  finish_node(p, c, NodeKind::GenericParams, s);
  if (out) *out = std::move(list);
  return true;
}

// for<'a, 'b>
bool parse_for_binder(Parser& p, Cursor& c) {
  if (!p.peek_word(c, "for") || !peek_char(p, c, '<', 1)) return true;
  NodeStart s = start_node(p, c);
  c.bump();
  if (!parse_generic_params(p, c, nullptr)) return false;
  return finish_node(p, c, NodeKind::ForBinder, s);
}

// where 'a: 'b, T: A + B, for<'a> F: Fn(&'a T),
bool parse_where_clause(Parser& p, Cursor& c, WhereClause* out) {
  if (!p.peek_word(c, "where")) return true;
  NodeStart s = start_node(p, c);
  WhereClause w;
  w.where = c.bump();
  w.begin = c.pos();
  while (peek_predicate(p, c)) {
    if (!parse_where_predicate(p, c)) return false;
    w.empty = false;
    if (!p.eat_punct(c, ",")) break;
  }
  w.end = c.pos();
  // A `where` with nothing after it means nothing, and is not written back.
  if (w.empty) p.mark(w.where, Mark::Dropped);
  finish_node(p, c, NodeKind::WhereClause, s);
  if (out) *out = w;
  return true;
}

}  // namespace tovrel
