// Statements: `let`, items, expression statements, macro statements, `;`.
#ifndef TOVREL_SYNTAX_STMT_H
#define TOVREL_SYNTAX_STMT_H

#include "syntax/parser.h"

namespace tovrel {

// Statements until the end of the contents of `c` (a brace group's contents,
// after its inner attributes).
bool parse_statements(Parser& p, Cursor& c);

}  // namespace tovrel

#endif  // TOVREL_SYNTAX_STMT_H
