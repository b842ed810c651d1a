// Paths: `a::b`, `::a`, `a::<T>`, `a<T>`, `Fn(A) -> B`, `<T as Tr>::X`,
// `crate::x`, `self::x`, `super::x`, `Self::x`.
#ifndef TOVREL_SYNTAX_PATH_H
#define TOVREL_SYNTAX_PATH_H

#include <string_view>

#include "syntax/keywords.h"
#include "syntax/parser.h"

namespace tovrel {

// An identifier token usable as a name: raw, or not a reserved word, and not
// `_`.
bool is_identifier(const TokenTable& t, TokenIndex i);
// The n-th token ahead is the punct character `ch` (whatever its spacing).
bool peek_char(const Parser& p, const Cursor& c, char ch, unsigned n = 0);

enum class PathStyle : uint8_t {
  Expr,  // generic arguments only after `::` (turbofish)
  Type,  // generic arguments with or without `::`, and `Fn(A) -> B`
  Mod,   // no generic arguments (attributes, visibility, `use`)
};

// True when the next tokens can start a path of this style (an identifier
// that is not a reserved word, `::`, `<` in Expr/Type style, `crate`, `self`,
// `super`, `Self`).
bool peek_path(const Parser& p, const Cursor& c, PathStyle style);
// A path, with a leading `<T as Tr>::` qualified form in Expr and Type style.
// In Mod style it stops before a `::` that no segment follows (`a::{b}`,
// `a::*` in `use`); elsewhere such a `::` is refused.
bool parse_path(Parser& p, Cursor& c, PathStyle style);
// `<` generic arguments `>`, the next token being `<`: types, lifetimes,
// constants (literals, blocks, `-lit`), bindings `X = T`, constraints
// `X: Bound`.
bool parse_generic_args(Parser& p, Cursor& c);
// A constant where a generic argument stands: a literal, `-` and a literal,
// `true`/`false`, or a block `{ N + 1 }`, as a ConstArg node.
bool peek_const_arg(const Parser& p, const Cursor& c);
bool parse_const_arg(Parser& p, Cursor& c);
// After a path: `!` and a delimited group, a macro invocation.
bool peek_macro_args(const Parser& p, const Cursor& c);
// Takes the `!` and the group, whose tokens are kept as they came.
void take_macro_args(Parser& p, Cursor& c);
// `'a` or `'static` as a Lifetime node.
bool parse_lifetime(Parser& p, Cursor& c);

}  // namespace tovrel

#endif  // TOVREL_SYNTAX_PATH_H
