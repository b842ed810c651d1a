// Block-like and control-flow expressions: blocks (plain, `unsafe`, `const`,
// `async`, labeled), `if`/`else if`/`else`, `match`, `while`, `loop`, `for`,
// `let` in conditions, and `break`, `continue`, `return`.
#include <utility>
#include <vector>

#include "syntax/attr.h"
#include "syntax/expr.h"
#include "syntax/expr_rules.h"
#include "syntax/pat.h"
#include "syntax/path.h"
#include "syntax/stmt.h"

namespace tovrel {

namespace {

// The head of an `if` or `while`: no struct literal, `let` allowed.
bool parse_condition(Parser& p, Cursor& c) {
  ExprContext ctx;
  // In `if x { }` the brace after `x` has to open the body. Read as a struct literal `x { }`, it
  // would be used up and parse_block would find no `{`.
  ctx.no_struct = true;
  ctx.allow_let = true;
  return parse_expr_with(p, c, ctx, Prec::Lowest, nullptr);
}

// A block after a keyword: `unsafe { }`, `const { }`, `async move { }`.
bool parse_keyword_block(Parser& p, Cursor& c, NodeStart s, NodeKind kind) {
  c.bump();
  // Only the async form may carry `move`, and the word is optional, so the result is not checked.
  if (kind == NodeKind::ExprAsync) p.eat_word(c, "move");
  if (!parse_block(p, c)) return false;
  p.close_node(kind, s.node, s.begin, c.pos());
  return true;
}

// Leaves two nested nodes: the Block that parse_block closes over the braces, and an ExprBlock
// from `s`. For `'a: { }` the outer one therefore starts at the label.
bool parse_plain_block(Parser& p, Cursor& c, NodeStart s) {
  if (!parse_block(p, c)) return false;
  p.close_node(NodeKind::ExprBlock, s.node, s.begin, c.pos());
  return true;
}

// if c { } else if d { } else { }: the `else if` chain is a loop, each `if`
// nested in the one before.
bool parse_if(Parser& p, Cursor& c, NodeStart s) {
  // Starts of the `if`s still open, outermost first. A long `else if` chain adds entries here
  // instead of recursive calls.
  std::vector<NodeStart> chain;
  for (;;) {
    chain.push_back(s);
    c.bump();
    if (!parse_condition(p, c) || !parse_block(p, c)) return false;
    if (!p.eat_word(c, "else")) break;
    if (!p.peek_word(c, "if")) {
      // The last `else` is a bare Block, with no ExprBlock around it.
      if (!parse_block(p, c)) return false;
      break;
    }
    // Taken while the second `if` is still unread, so its node covers the keyword. The bump at the
    // top of the loop then eats it.
    s = start_node(p, c);
  }
  // Inner nodes close before outer ones. For `if a {} else if b {} else {}` the chain holds two
  // starts: the one at `if b` closes first, then the one at `if a`, both ending after the last
  // block.
  for (size_t k = chain.size(); k > 0; --k) {
    p.close_node(NodeKind::ExprIf, chain[k - 1].node, chain[k - 1].begin, c.pos());
  }
  return true;
}

// #[attr] pat if guard => body,
bool parse_match_arm(Parser& p, Cursor& c) {
  NodeStart s = start_node(p, c);
  if (p.peek_punct(c, "#") && !parse_outer_attributes(p, c, nullptr)) return false;
  if (!parse_pattern(p, c)) return false;
  if (p.eat_word(c, "if")) {
    ExprContext guard;
    // no_struct stays false: a guard is followed by `=>`, not by a brace that a struct literal
    // could take.
    guard.allow_let = true;
    if (!parse_expr_with(p, c, guard, Prec::Lowest, nullptr)) return false;
  }
  if (!p.expect_punct(c, "=>")) return false;
  ExprContext body;
  body.start = ExprStart::Arm;
  bool complete = false;
  if (!parse_expr_with(p, c, body, Prec::Lowest, &complete)) return false;
  // Eaten before the node closes, so an arm's comma belongs to its MatchArm.
  bool comma = p.eat_punct(c, ",");
  p.close_node(NodeKind::MatchArm, s.node, s.begin, c.pos());
  // The comma may be missing after a block-like body or after the last arm. `A => {} B => 1`
  // passes, while `A => 1 B => 2` fails at `B`.
  if (!comma && !complete && !c.at_end()) return p.fail_expected(c, "`,` or `}`");
  return true;
}

// match x { #![inner] arms }
bool parse_match(Parser& p, Cursor& c, NodeStart s) {
  c.bump();
  if (!parse_expr_no_struct(p, c)) return false;
  if (!p.peek_group(c, Delimiter::Brace)) return p.fail_expected(c, "`{`");
  // The bump steps `c` over the whole brace group, and `inner` walks its contents. The node can
  // then end at c.pos() whatever the arms did.
  TokenIndex g = c.bump();
  Cursor inner = c.contents(g);
  if (!parse_inner_attributes(p, inner, nullptr)) return false;
  while (!inner.at_end()) {
    if (!parse_match_arm(p, inner)) return false;
  }
  p.finish_group(inner);
  p.close_node(NodeKind::ExprMatch, s.node, s.begin, c.pos());
  return true;
}

// while c { }, loop { }, for pat in e { }: the keyword is next.
bool parse_loop_expr(Parser& p, Cursor& c, NodeStart s) {
  const TokenTable& t = p.tokens();
  TokenIndex kw = c.bump();
  // The default for a keyword that is neither `while` nor `for`, so callers must have checked with
  // peek_loop_word first.
  NodeKind kind = NodeKind::ExprLoop;
  if (t.is_word(kw, "while")) {
    kind = NodeKind::ExprWhile;
    if (!parse_condition(p, c)) return false;
  } else if (t.is_word(kw, "for")) {
    kind = NodeKind::ExprFor;
    if (!parse_pattern(p, c)) return false;
    if (!p.eat_word(c, "in")) return p.fail_expected(c, "`in`");
    if (!parse_expr_no_struct(p, c)) return false;
  }
  if (!parse_block(p, c)) return false;
  p.close_node(kind, s.node, s.begin, c.pos());
  return true;
}

// `for <` is left alone because it begins a closure's binder, as in `for<'a> |x: &'a T| ...`,
// which peek_closure recognizes.
bool peek_loop_word(const Parser& p, const Cursor& c) {
  return p.peek_word(c, "loop") || p.peek_word(c, "while") ||
         (p.peek_word(c, "for") && !p.peek_punct(c, "<", 1));
}

// 'a: loop { }, 'a: { }
bool parse_labeled(Parser& p, Cursor& c, NodeStart s) {
  NodeStart label = start_node(p, c);
  // The results are ignored because parse_block_like has already seen the lifetime and its `:`.
  p.eat_lifetime(c);
  p.eat_punct(c, ":");
  p.close_node(NodeKind::Label, label.node, label.begin, c.pos());
  if (p.peek_group(c, Delimiter::Brace)) return parse_plain_block(p, c, s);
  if (peek_loop_word(p, c)) return parse_loop_expr(p, c, s);
  return p.fail_expected(c, "`loop`, `while`, `for` or `{` after a label");
}

// The value of `break` or `return`, when one can start here.
bool parse_jump_value(Parser& p, Cursor& c, ExprContext ctx) {
  // No value is fine, as in `return;`. Under no_struct a brace is not a value either: in `while
  // break { }` it is left for the loop's body.
  if (!peek_range_end(p, c, ctx)) return true;
  return parse_expr_with(p, c, inner_context(ctx), Prec::Lowest, nullptr);
}

}  // namespace

bool parse_block(Parser& p, Cursor& c) {
  if (!p.peek_group(c, Delimiter::Brace)) return p.fail_expected(c, "`{`");
  // Lives until the function returns, so it also spans the blocks nested in the statements below.
  // When it tests false the block is given up before any token is taken.
  Nesting nest(p, c);
  if (!nest) return false;
  NodeStart s = start_node(p, c);
  TokenIndex g = c.bump();
  Cursor inner = c.contents(g);
  if (!parse_inner_attributes(p, inner, nullptr) || !parse_statements(p, inner)) return false;
  p.finish_group(inner);
  p.close_node(NodeKind::Block, s.node, s.begin, c.pos());
  return true;
}

bool parse_block_expr(Parser& p, Cursor& c) {
  return parse_plain_block(p, c, start_node(p, c));
}

// A return of true with `*handled` false means no form matched and `c` has not moved, so the
// caller can try other forms. A return of false is an error in a form that was recognized.
bool parse_block_like(Parser& p, Cursor& c, NodeStart s, bool* handled) {
  *handled = true;
  if (p.peek_group(c, Delimiter::Brace)) return parse_plain_block(p, c, s);
  // A lifetime counts as two tokens, the quote and the name, so the `:` of `'a:` is at offset 2.
  if (p.peek_lifetime(c) && p.peek_punct(c, ":", 2)) return parse_labeled(p, c, s);
  if (p.peek_word(c, "unsafe")) return parse_keyword_block(p, c, s, NodeKind::ExprUnsafe);
  if (p.peek_word(c, "const") && p.peek_group(c, Delimiter::Brace, 1)) {
    return parse_keyword_block(p, c, s, NodeKind::ExprConst);
  }
  // The brace must be in view before the word is taken: `async move |x| x` starts with the same
  // words but is a closure.
  if (p.peek_word(c, "async") &&
      (p.peek_group(c, Delimiter::Brace, 1) ||
       (p.peek_word(c, "move", 1) && p.peek_group(c, Delimiter::Brace, 2)))) {
    return parse_keyword_block(p, c, s, NodeKind::ExprAsync);
  }
  if (p.peek_word(c, "if")) return parse_if(p, c, s);
  if (p.peek_word(c, "match")) return parse_match(p, c, s);
  if (peek_loop_word(p, c)) return parse_loop_expr(p, c, s);
  *handled = false;
  return true;
}

// break 'a value, continue 'a, return value
bool parse_jump(Parser& p, Cursor& c, ExprContext ctx, NodeStart s, bool* handled) {
  *handled = true;
  NodeKind kind;
  if (p.eat_word(c, "break")) {
    kind = NodeKind::ExprBreak;
    // The label has to go first, since peek_expr also accepts a lifetime as the start of an
    // expression.
    if (p.peek_lifetime(c) && !parse_lifetime(p, c)) return false;
    if (!parse_jump_value(p, c, ctx)) return false;
  } else if (p.eat_word(c, "continue")) {
    kind = NodeKind::ExprContinue;
    if (p.peek_lifetime(c) && !parse_lifetime(p, c)) return false;
  } else if (p.eat_word(c, "return")) {
    kind = NodeKind::ExprReturn;
    if (!parse_jump_value(p, c, ctx)) return false;
  } else {
    *handled = false;
    return true;
  }
  p.close_node(kind, s.node, s.begin, c.pos());
  return true;
}

// let pat = scrutinee, in a condition; the scrutinee stops before `&&`/`||`.
bool parse_let_expr(Parser& p, Cursor& c, ExprContext ctx, NodeStart s) {
  c.bump();
  if (!parse_pattern(p, c) || !p.expect_punct(c, "=")) return false;
  // Compare binds tighter than And: in `let P = a == b && d` the scrutinee is `a == b`, and `&& d`
  // is left to the caller. inner_context keeps no_struct, so the brace of an `if let` still opens
  // the body.
  if (!parse_expr_with(p, c, inner_context(ctx), Prec::Compare, nullptr)) return false;
  p.close_node(NodeKind::ExprLet, s.node, s.begin, c.pos());
  return true;
}

}  // namespace tovrel
