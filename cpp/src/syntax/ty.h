// Types: paths, references, raw pointers, slices, arrays, tuples, `fn`
// pointers, `dyn`/`impl` bounds, `!`, `_`, macro types, parenthesised types.
#ifndef TOVREL_SYNTAX_TY_H
#define TOVREL_SYNTAX_TY_H

#include "syntax/parser.h"

namespace tovrel {

// A type, where `A + B` bounds are allowed (`impl A + B`, `dyn A + 'a`).
bool parse_type(Parser& p, Cursor& c);
// A type that stops before `+` (after `&`, `*const`, in `as` casts).
bool parse_type_no_bounds(Parser& p, Cursor& c);
// Bounds after `:` or `impl`/`dyn`: `A + ?Sized + 'a + use<'a, T> + (B)`,
// `for<'a> Fn(&'a T)`, `~const A`, `async Fn()`. May be empty when
// `allow_empty`.
bool parse_type_bounds(Parser& p, Cursor& c, bool allow_empty);
// True when the next tokens can start a type.
bool peek_type(const Parser& p, const Cursor& c);

}  // namespace tovrel

#endif  // TOVREL_SYNTAX_TY_H
