// Patterns: identifiers (`ref`, `mut`, `x @ p`), `_`, `..`, literals (with
// `-`), ranges, references, tuples, slices, structs, tuple structs, paths,
// macros, or-patterns, parenthesised patterns.
#ifndef TOVREL_SYNTAX_PAT_H
#define TOVREL_SYNTAX_PAT_H

#include "syntax/parser.h"

namespace tovrel {

// A pattern with top-level alternatives `a | b` (and a leading `|`), as in
// `let`, `match` arms, `if let`, `for`.
bool parse_pattern(Parser& p, Cursor& c);
// A pattern without top-level alternatives, as in function and closure
// parameters.
bool parse_pattern_no_top_alt(Parser& p, Cursor& c);

}  // namespace tovrel

#endif  // TOVREL_SYNTAX_PAT_H
