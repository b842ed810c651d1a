// What the expression files share: the binding powers of the operators, the
// restrictions an expression is parsed under, and each file's entry points.
#ifndef TOVREL_SYNTAX_EXPR_RULES_H
#define TOVREL_SYNTAX_EXPR_RULES_H

#include "syntax/parser.h"

namespace tovrel {

// Binding power of the binary operators, loosest first.
enum class Prec : uint8_t {
  Lowest,
  Assign,   // = += -= ... (right to left)
  Range,    // .. ..= (not chained)
  Or,       // ||
  And,      // &&
  Compare,  // == != < > <= >= (not chained)
  BitOr,    // |
  BitXor,   // ^
  BitAnd,   // &
  Shift,    // << >>
  Sum,      // + -
  Product,  // * / %
  Cast,     // as
};

// Where an expression starts decides where it may end.
enum class ExprStart : uint8_t {
  Inner,      // inside another expression
  Statement,  // starts a statement: a block-like expression or `m! {}` ends it
  // An arm's body, or the operand of a unary operator or prefix range that
  // starts a statement: a block-like expression is not called or indexed
  // there (`-{ f } (x)` wants a `;` before `(x)`), and ends an arm.
  Arm,
};

struct ExprContext {
  bool no_struct = false;  // `path {` opens a block, not a struct literal
  bool allow_let = false;  // `let` may stand here: a condition and its `&&` chain
  ExprStart start = ExprStart::Inner;
};

// The context of an expression nested inside one parsed under `ctx`: the
// struct restriction carries over, the rest does not.
inline ExprContext inner_context(ExprContext ctx) {
  ExprContext inner;
  inner.no_struct = ctx.no_struct;
  return inner;
}

// An expression fragment from a declarative macro (an invisible group) at
// the raw position of `c`, after stepping over empty ones.
bool at_fragment(Cursor& c);

// expr.cpp: an expression whose binary operators bind at least as tightly as
// `min`. `complete` (may be null) is set when the expression stood at the
// start of a statement or arm and ended there as a block-like expression.
bool parse_expr_with(Parser& p, Cursor& c, ExprContext ctx, Prec min, bool* complete);

// expr_prefix.cpp: an operand of the binary operators: outer attributes,
// unary operators, a prefix range, then a postfix expression.
bool parse_operand(Parser& p, Cursor& c, ExprContext ctx, bool* complete);
// True when `..`/`..=` at this point has a right-hand side.
bool peek_range_end(const Parser& p, const Cursor& c, ExprContext ctx);

// expr_postfix.cpp: a primary expression followed by `?`, `.await`,
// `.field`, `.0`, `.method::<T>(..)`, calls and indexing.
bool parse_postfix_expr(Parser& p, Cursor& c, ExprContext ctx, NodeStart s, bool* complete);

// expr_atom.cpp: a primary expression, its node opened at `s`.
bool parse_primary(Parser& p, Cursor& c, ExprContext ctx, NodeStart s, bool* complete);
// `path ! group` next: a macro call (`macro_rules! m` has a name after its
// `!`, and is an item).
bool peek_macro_call(const Parser& p, const Cursor& c);
// Comma-separated expressions up to the end of the group `c`, a trailing
// comma allowed; `close` names the delimiter in "expected `,` or `)`".
bool parse_expr_list(Parser& p, Cursor& c, char close);

// expr_control.cpp: block-like and control-flow expressions, each with the
// keyword (or label) next and the node opened at `s`.
bool parse_block(Parser& p, Cursor& c);  // `{ #![inner] statements }` as a Block
bool parse_block_like(Parser& p, Cursor& c, NodeStart s, bool* handled);
bool parse_jump(Parser& p, Cursor& c, ExprContext ctx, NodeStart s, bool* handled);
bool parse_let_expr(Parser& p, Cursor& c, ExprContext ctx, NodeStart s);

// expr_closure.cpp: `for<'a> async move |params| -> R body`.
bool peek_closure(const Parser& p, const Cursor& c);
bool parse_closure(Parser& p, Cursor& c, ExprContext ctx, NodeStart s);

}  // namespace tovrel

#endif  // TOVREL_SYNTAX_EXPR_RULES_H
