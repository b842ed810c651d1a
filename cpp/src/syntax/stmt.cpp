// Statements: `let`, items, expression statements (a block-like expression
// ends one without `;`), macro statements, the empty statement `;`, each with
// its outer attributes; the last expression of a block without `;`.
#include "syntax/stmt.h"

#include <string_view>

#include "syntax/attr.h"
#include "syntax/expr.h"
#include "syntax/expr_rules.h"
#include "syntax/item.h"
#include "syntax/pat.h"
#include "syntax/ty.h"

namespace tovrel {

namespace {

constexpr std::string_view kLetOrPattern =
    "`let` bindings require top-level or-patterns in parentheses";

// let pat: T = init else { diverge };
bool parse_let(Parser& p, Cursor& c) {
  c.bump();
  if (p.peek_punct(c, "|")) return p.fail_at(c.peek(), kLetOrPattern);
  if (!parse_pattern_no_top_alt(p, c)) return false;
  // The pattern parser stops before a top-level `|`, so `let A | B = x;` gets here after `A` and
  // is refused with this message instead of a bare complaint about `;`.
  if (p.peek_punct(c, "|") && !p.peek_punct(c, "||")) return p.fail_at(c.peek(), kLetOrPattern);
  if (p.peek_punct(c, ":") && !p.peek_punct(c, "::")) {
    p.eat_punct(c, ":");
    if (!parse_type(p, c)) return false;
  }
  if (p.eat_punct(c, "=")) {
    if (!parse_expr(p, c)) return false;
    // `else` is looked for only after an initialiser, so `let x else { }` fails at the `;` check
    // below.
    if (p.eat_word(c, "else") && !parse_block(p, c)) return false;
  }
  return p.expect_punct(c, ";");
}

// An expression statement; the kind depends on how it ended.
bool parse_expr_stmt(Parser& p, Cursor& c, NodeKind* kind) {
  TokenIndex begin = c.pos();
  ExprContext ctx;
  ctx.start = ExprStart::Statement;
  bool complete = false;
  if (!parse_expr_with(p, c, ctx, Prec::Lowest, &complete)) return false;
  // The node closed last is the root of the expression just parsed: `m!(a)` gives a macro here,
  // `m!(a) + 1` does not.
  const Node& root = p.nodes().back();
  bool is_macro = root.kind == NodeKind::ExprMacro && root.begin == begin;
  // `;` is tried before `complete`, so `if a {};` is one StmtSemi rather than a StmtExpr followed
  // by a StmtEmpty.
  if (p.eat_punct(c, ";")) {
    *kind = is_macro ? NodeKind::StmtMacro : NodeKind::StmtSemi;
  } else if (complete) {
    *kind = is_macro ? NodeKind::StmtMacro : NodeKind::StmtExpr;
  } else if (c.at_end()) {
    *kind = NodeKind::StmtExpr;
  } else {
    return p.fail_expected(c, "`;`");
  }
  return true;
}

bool parse_statement(Parser& p, Cursor& c) {
  // Taken before the outer attributes are read, so the node closed at the end spans them too.
  NodeStart s = start_node(p, c);
  NodeKind kind = NodeKind::StmtEmpty;
  if (p.eat_punct(c, ";")) {
    p.close_node(kind, s.node, s.begin, c.pos());
    return true;
  }
  if (!parse_outer_attributes(p, c, nullptr)) return false;
  if (c.at_end()) return p.fail_expected(c, "statement after outer attributes");
  bool ok;
  if (p.peek_word(c, "let")) {
    kind = NodeKind::StmtLet;
    ok = parse_let(p, c);
  } else if (!peek_macro_call(p, c) && peek_item(p, c)) {
    // Macro calls were ruled out by the condition, so `m! { }` goes to the expression parser below
    // even if peek_item would accept it.
    kind = NodeKind::StmtItem;
    ok = parse_item(p, c, s.begin);
  } else {
    ok = parse_expr_stmt(p, c, &kind);
  }
  if (!ok) return false;
  p.close_node(kind, s.node, s.begin, c.pos());
  return true;
}

}  // namespace

bool parse_statements(Parser& p, Cursor& c) {
  while (!c.at_end()) {
    if (!parse_statement(p, c)) return false;
  }
  return true;
}

}  // namespace tovrel
