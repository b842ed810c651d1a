// Closures: `|a, b: T| body`, `|| body`, `move |x| body`, `async move || body`,
// `for<'a> |x: &'a T| -> R { body }`.
#include "syntax/attr.h"
#include "syntax/expr.h"
#include "syntax/expr_rules.h"
#include "syntax/generics.h"
#include "syntax/pat.h"
#include "syntax/ty.h"

namespace tovrel {

namespace {

bool peek_bar(const Parser& p, const Cursor& c, unsigned n) {
  return p.peek_punct(c, "|", n);
}

// #[attr] pat: T
bool parse_closure_param(Parser& p, Cursor& c) {
  NodeStart s = start_node(p, c);
  if (p.peek_punct(c, "#") && !parse_outer_attributes(p, c, nullptr)) return false;
  if (!parse_pattern_no_top_alt(p, c)) return false;
  if (p.peek_punct(c, ":") && !p.peek_punct(c, "::")) {
    p.eat_punct(c, ":");
    if (!parse_type(p, c)) return false;
  }
  p.close_node(NodeKind::ClosureParam, s.node, s.begin, c.pos());
  return true;
}

// || or |a, b,|: `||` is an empty list, written back joined.
bool parse_closure_params(Parser& p, Cursor& c) {
  if (p.eat_punct(c, "||")) return true;
  if (!p.expect_punct(c, "|")) return false;
  while (!p.eat_punct(c, "|")) {
    if (!parse_closure_param(p, c)) return false;
    if (p.eat_punct(c, "|")) break;
    if (!p.eat_punct(c, ",")) return p.fail_expected(c, "`,` or `|`");
  }
  return true;
}

}  // namespace

bool peek_closure(const Parser& p, const Cursor& c) {
  unsigned n = 0;
  if (p.peek_word(c, "for")) return p.peek_punct(c, "<", 1);
  if (p.peek_word(c, "async")) ++n;
  if (p.peek_word(c, "move", n)) ++n;
  return peek_bar(p, c, n);
}

bool parse_closure(Parser& p, Cursor& c, ExprContext ctx, NodeStart s) {
  if (p.peek_word(c, "for") && !parse_for_binder(p, c)) return false;
  p.eat_word(c, "async");
  p.eat_word(c, "move");
  if (!parse_closure_params(p, c)) return false;
  if (p.eat_punct(c, "->")) {
    // With a return type the body is a block.
    if (!parse_type_no_bounds(p, c) || !parse_block_expr(p, c)) return false;
  } else if (!parse_expr_with(p, c, inner_context(ctx), Prec::Lowest, nullptr)) {
    return false;
  }
  p.close_node(NodeKind::ExprClosure, s.node, s.begin, c.pos());
  return true;
}

}  // namespace tovrel
