// Primary expressions: literals, paths, macro invocations, struct literals,
// parentheses, tuples, arrays, and the expression fragments that a
// declarative macro hands over in invisible groups. The keyword forms are
// dispatched to their own files.
#include <string>
#include <string_view>

#include "syntax/attr.h"
#include "syntax/expr.h"
#include "syntax/expr_rules.h"
#include "syntax/ident.h"
#include "syntax/path.h"

namespace tovrel {

namespace {

// `.field`, `.method()` or `?` next: these go on from a block-like
// expression where nothing else does.
bool continues_with_postfix(const Parser& p, const Cursor& c) {
  return (p.peek_punct(c, ".") && !p.peek_punct(c, "..")) || p.peek_punct(c, "?");
}

std::string expected_separator(char close) {
  std::string m = "`,` or `";
  m += close;
  m += '`';
  return m;
}

// A field of a struct literal: `name: expr`, `0: expr`, `name`, with outer
// attributes.
bool parse_field_init(Parser& p, Cursor& c) {
  NodeStart s = start_node(p, c);
  if (p.peek_punct(c, "#") && !parse_outer_attributes(p, c, nullptr)) return false;
  TokenIndex name = c.peek();
  const TokenTable& t = p.tokens();
  if (name == kNoToken || !(t.is_ident(name) || t.is_literal(name))) {
    return p.fail_expected(c, "field name");
  }
  if (t.is_ident(name) && is_refused_ident(t, name)) {
    return p.fail_at(name, found_keyword_message(written_form(t, name)));
  }
  c.bump();
  bool colon = p.peek_punct(c, ":") && !p.peek_punct(c, "::");
  if (colon) {
    p.eat_punct(c, ":");
    if (!parse_expr(p, c)) return false;
  } else if (t.is_literal(name)) {
    return p.fail_expected(c, "`:`");
  }
  p.close_node(NodeKind::FieldInit, s.node, s.begin, c.pos());
  return true;
}

// { a, b: 1, 0: x, ..base } after the path
bool parse_struct_fields(Parser& p, Cursor& c) {
  TokenIndex g = c.bump();
  Cursor inner = c.contents(g);
  while (!inner.at_end()) {
    if (p.eat_punct(inner, "..")) {
      if (!inner.at_end() && !parse_expr(p, inner)) return false;
      break;
    }
    if (!parse_field_init(p, inner)) return false;
    if (inner.at_end()) break;
    if (!p.eat_punct(inner, ",")) return p.fail_expected(inner, expected_separator('}'));
  }
  p.finish_group(inner);
  return true;
}

// path, path!(..), path { fields }
bool parse_path_expr(Parser& p, Cursor& c, ExprContext ctx, NodeStart s, bool* complete) {
  if (!parse_path(p, c, PathStyle::Expr)) return false;
  if (p.peek_punct(c, "!") && !p.peek_punct(c, "!=")) {
    p.eat_punct(c, "!");
    TokenIndex g = c.peek();
    if (!p.tokens().is_group(g)) return p.fail_expected(c, "`(`, `[` or `{`");
    c.bump();
    p.mark(g, Mark::Verbatim);
    p.close_node(NodeKind::ExprMacro, s.node, s.begin, c.pos());
    // At the start of a statement `m! {}` is a statement of its own unless a
    // method call or `?` goes on from it.
    *complete = ctx.start == ExprStart::Statement && p.tokens().delimiter(g) == Delimiter::Brace &&
                !continues_with_postfix(p, c);
    return true;
  }
  if (!ctx.no_struct && p.peek_group(c, Delimiter::Brace)) {
    if (!parse_struct_fields(p, c)) return false;
    p.close_node(NodeKind::ExprStruct, s.node, s.begin, c.pos());
    return true;
  }
  p.close_node(NodeKind::ExprPath, s.node, s.begin, c.pos());
  return true;
}

// ( ), (e), (e,), (a, b)
bool parse_paren_or_tuple(Parser& p, Cursor& c, NodeStart s) {
  TokenIndex g = c.bump();
  Cursor inner = c.contents(g);
  NodeKind kind = NodeKind::ExprTuple;
  if (!inner.at_end()) {
    if (!parse_expr(p, inner)) return false;
    if (p.eat_punct(inner, ",")) {
      if (!parse_expr_list(p, inner, ')')) return false;
    } else if (inner.at_end()) {
      kind = NodeKind::ExprParen;
    } else {
      return p.fail_expected(inner, expected_separator(')'));
    }
  }
  p.finish_group(inner);
  p.close_node(kind, s.node, s.begin, c.pos());
  return true;
}

// [ ], [a, b], [x; N]
bool parse_array(Parser& p, Cursor& c, NodeStart s) {
  TokenIndex g = c.bump();
  Cursor inner = c.contents(g);
  NodeKind kind = NodeKind::ExprArray;
  if (!inner.at_end()) {
    if (!parse_expr(p, inner)) return false;
    if (p.eat_punct(inner, ";")) {
      kind = NodeKind::ExprRepeat;
      if (!parse_expr(p, inner)) return false;
    } else if (p.eat_punct(inner, ",")) {
      if (!parse_expr_list(p, inner, ']')) return false;
    } else if (!inner.at_end()) {
      return p.fail_expected(inner, "`,`, `;` or `]`");
    }
  }
  p.finish_group(inner);
  p.close_node(kind, s.node, s.begin, c.pos());
  return true;
}

// More than one token tree: the fragment must keep its grouping when it is
// written back (`$e * 2` with `$e` = `a + b`).
bool holds_several_trees(const TokenTable& t, TokenIndex g) {
  TokenIndex first = g + 1;
  TokenIndex end = t.subtree_end(g);
  return first < end && t.subtree_end(first) < end;
}

// The expression just parsed from the fragment `g` would end a statement
// there if written back bare: `{ 1 }`, `if a {}`, `m! {}`.
bool is_block_like_fragment(const Parser& p, TokenIndex g) {
  const TokenTable& t = p.tokens();
  switch (p.nodes().back().kind) {
    case NodeKind::ExprBlock:
    case NodeKind::ExprUnsafe:
    case NodeKind::ExprConst:
    case NodeKind::ExprIf:
    case NodeKind::ExprMatch:
    case NodeKind::ExprWhile:
    case NodeKind::ExprLoop:
    case NodeKind::ExprFor:
      return true;
    case NodeKind::ExprMacro: {
      TokenIndex last = g + 1;
      for (TokenIndex i = last; i < t.subtree_end(g); i = t.subtree_end(i)) last = i;
      return t.is_group_of(last, Delimiter::Brace);
    }
    default:
      return false;
  }
}

// At the start of a statement or arm, a block-like fragment that an operator,
// a call or an index continues (`$e - 1` with `$e` = `{ 1 }`).
bool needs_statement_parens(const Parser& p, const Cursor& c, ExprContext ctx, TokenIndex g) {
  if (ctx.start == ExprStart::Inner || c.at_end() || !is_block_like_fragment(p, g)) return false;
  return !p.peek_punct(c, ";") && !p.peek_punct(c, ",") && !continues_with_postfix(p, c);
}

// An expression fragment: the contents of the invisible group at the raw
// position of `c`, parsed as one expression. A path in it may still take a
// struct literal's fields: `$p { a: 1 }`.
bool parse_invisible_operand(Parser& p, Cursor& c, ExprContext ctx, NodeStart s) {
  const TokenTable& t = p.tokens();
  TokenIndex g = c.pos();
  Cursor inner = c.contents(g);
  if (!parse_expr(p, inner)) return false;
  p.finish_group(inner);
  c = Cursor(t, t.subtree_end(g), c.end(), c.group());
  bool path = p.nodes().back().kind == NodeKind::ExprPath;
  if ((!path && holds_several_trees(t, g)) || needs_statement_parens(p, c, ctx, g)) {
    p.mark(g, Mark::Parenthesize);
  }
  if (path && !ctx.no_struct && p.peek_group(c, Delimiter::Brace)) {
    if (!parse_struct_fields(p, c)) return false;
    p.close_node(NodeKind::ExprStruct, s.node, s.begin, c.pos());
  }
  return true;
}

bool parse_literal(Parser& p, Cursor& c, NodeStart s) {
  c.bump();
  p.close_node(NodeKind::ExprLiteral, s.node, s.begin, c.pos());
  return true;
}

}  // namespace

bool at_fragment(Cursor& c) {
  const TokenTable& t = c.tokens();
  // An empty fragment stands for nothing; read on after it.
  while (c.pos() < c.end() && t.is_invisible(c.pos()) && t.subtree_end(c.pos()) == c.pos() + 1) {
    c = Cursor(t, c.pos() + 1, c.end(), c.group());
  }
  return c.pos() < c.end() && t.is_invisible(c.pos());
}

bool peek_macro_call(const Parser& p, const Cursor& c) {
  const TokenTable& t = p.tokens();
  unsigned n = p.peek_punct(c, "::") ? 2 : 0;
  for (;;) {
    TokenIndex id = c.peek(n);
    if (!t.is_ident(id)) return false;
    ++n;
    if (!p.peek_punct(c, "::", n)) break;
    n += 2;
  }
  TokenIndex g = c.peek(n + 1);
  return p.peek_punct(c, "!", n) && !p.peek_punct(c, "!=", n) && t.is_group(g);
}

bool parse_expr_list(Parser& p, Cursor& c, char close) {
  while (!c.at_end()) {
    if (!parse_expr(p, c)) return false;
    if (c.at_end()) break;
    if (!p.eat_punct(c, ",")) return p.fail_expected(c, expected_separator(close));
  }
  return true;
}

bool parse_primary(Parser& p, Cursor& c, ExprContext ctx, NodeStart s, bool* complete) {
  *complete = false;
  const TokenTable& t = p.tokens();
  if (at_fragment(c)) return parse_invisible_operand(p, c, ctx, s);
  TokenIndex i = c.peek();
  if (i == kNoToken) return p.fail_expected(c, "expression");
  if (t.is_literal(i) || t.is_word(i, "true") || t.is_word(i, "false")) {
    return parse_literal(p, c, s);
  }
  if (t.is_group_of(i, Delimiter::Parenthesis)) return parse_paren_or_tuple(p, c, s);
  if (t.is_group_of(i, Delimiter::Bracket)) return parse_array(p, c, s);
  if (peek_closure(p, c)) return parse_closure(p, c, ctx, s);
  bool handled = false;
  if (!parse_block_like(p, c, s, &handled)) return false;
  if (handled) {
    *complete = ctx.start != ExprStart::Inner && p.nodes().back().kind != NodeKind::ExprAsync;
    return true;
  }
  if (!parse_jump(p, c, ctx, s, &handled)) return false;
  if (handled) return true;
  if (p.peek_word(c, "let")) {
    if (!ctx.allow_let) return p.fail_at(i, "expected expression, found `let` statement");
    return parse_let_expr(p, c, ctx, s);
  }
  if (peek_expr(p, c) && peek_path(p, c, PathStyle::Expr)) {
    return parse_path_expr(p, c, ctx, s, complete);
  }
  return p.fail_expected(c, "expression");
}

}  // namespace tovrel
