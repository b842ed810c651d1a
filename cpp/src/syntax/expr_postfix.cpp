// Postfix expressions: `e?`, `e.await`, `e.field`, `e.0`, `e.0.1`,
// `e.method::<T>(args)`, `e(args)`, `e[index]`, applied left to right in a
// loop over one operand.
#include <string>
#include <string_view>

#include "syntax/expr.h"
#include "syntax/expr_rules.h"
#include "syntax/ident.h"
#include "syntax/path.h"

namespace tovrel {

namespace {

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char ch : s) {
    if (ch < '0' || ch > '9') return false;
  }
  return true;
}

// .0 or, since `x.0.1` is lexed with the float `0.1`, two indices in one
// literal: two field nodes over the same tokens.
bool parse_tuple_index(Parser& p, Cursor& c, NodeStart s) {
  TokenIndex lit = c.bump();
  std::string_view text = p.tokens().text(lit);
  size_t dot = text.find('.');
  bool single = dot == std::string_view::npos && all_digits(text);
  bool pair = dot != std::string_view::npos && all_digits(text.substr(0, dot)) &&
              all_digits(text.substr(dot + 1));
  if (!single && !pair) return p.fail_at(lit, "invalid tuple index");
  p.close_node(NodeKind::ExprField, s.node, s.begin, c.pos());
  if (pair) p.close_node(NodeKind::ExprField, s.node, s.begin, c.pos());
  return true;
}

// (args) of a call or a method call
bool parse_call_args(Parser& p, Cursor& c) {
  TokenIndex g = c.bump();
  Cursor inner = c.contents(g);
  if (!parse_expr_list(p, inner, ')')) return false;
  p.finish_group(inner);
  return true;
}

// .name, .name(args), .name::<T>(args)
bool parse_named_suffix(Parser& p, Cursor& c, NodeStart s) {
  c.bump();
  bool turbofish = p.eat_punct(c, "::");
  if (turbofish && !parse_generic_args(p, c)) return false;
  if (!p.peek_group(c, Delimiter::Parenthesis)) {
    if (turbofish) return p.fail_expected(c, "`(`");
    p.close_node(NodeKind::ExprField, s.node, s.begin, c.pos());
    return true;
  }
  if (!parse_call_args(p, c)) return false;
  p.close_node(NodeKind::ExprMethodCall, s.node, s.begin, c.pos());
  return true;
}

// After `.`: await, a field or method name, or a tuple index.
bool parse_dot_suffix(Parser& p, Cursor& c, NodeStart s) {
  p.eat_punct(c, ".");
  TokenIndex t = c.peek();
  const TokenTable& k = p.tokens();
  if (k.is_word(t, "await")) {
    c.bump();
    p.close_node(NodeKind::ExprAwait, s.node, s.begin, c.pos());
    return true;
  }
  if (k.is_ident(t)) {
    if (is_refused_ident(k, t)) return p.fail_at(t, found_keyword_message(written_form(k, t)));
    return parse_named_suffix(p, c, s);
  }
  if (k.is_literal(t)) return parse_tuple_index(p, c, s);
  return p.fail_expected(c, "field name");
}

// `.` that is not the start of a range `..`
bool peek_dot(const Parser& p, const Cursor& c) {
  return p.peek_punct(c, ".") && !p.peek_punct(c, "..");
}

}  // namespace

bool parse_postfix_expr(Parser& p, Cursor& c, ExprContext ctx, NodeStart s, bool* complete) {
  bool done = false;
  if (!parse_primary(p, c, ctx, s, &done)) return false;
  for (;;) {
    if (p.eat_punct(c, "?")) {
      p.close_node(NodeKind::ExprTry, s.node, s.begin, c.pos());
    } else if (peek_dot(p, c)) {
      if (!parse_dot_suffix(p, c, s)) return false;
    } else if (done) {
      // A block-like statement is not called or indexed: `{ f } (x)` is two
      // statements, but `match x {}.f()` is one.
      break;
    } else if (p.peek_group(c, Delimiter::Parenthesis)) {
      if (!parse_call_args(p, c)) return false;
      p.close_node(NodeKind::ExprCall, s.node, s.begin, c.pos());
    } else if (p.peek_group(c, Delimiter::Bracket)) {
      TokenIndex g = c.bump();
      Cursor inner = c.contents(g);
      if (!parse_expr(p, inner)) return false;
      p.finish_group(inner);
      p.close_node(NodeKind::ExprIndex, s.node, s.begin, c.pos());
    } else {
      break;
    }
    done = false;
  }
  if (complete) *complete = done;
  return true;
}

}  // namespace tovrel
