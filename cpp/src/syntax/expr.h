// Expressions, by precedence climbing over the operator table.
#ifndef TOVREL_SYNTAX_EXPR_H
#define TOVREL_SYNTAX_EXPR_H

#include "syntax/parser.h"

namespace tovrel {

// Any expression.
bool parse_expr(Parser& p, Cursor& c);
// An expression where a struct literal may not stand unparenthesised: the
// heads of `if`, `while`, `match` and `for`.
bool parse_expr_no_struct(Parser& p, Cursor& c);
// A block expression `{ ... }` with its inner attributes and statements.
bool parse_block_expr(Parser& p, Cursor& c);
// True when the next token can start an expression.
bool peek_expr(const Parser& p, const Cursor& c);

}  // namespace tovrel

#endif  // TOVREL_SYNTAX_EXPR_H
