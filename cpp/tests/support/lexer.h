// The test lexer: Rust source text to the token table that the compiler's
// proc-macro interface would hand over for it.
//
// What the table holds, as the compiler delivers it:
// - Identifiers with their text; `r#name` is raw (raw = 1, text `name`); `_`
//   is an identifier. Non-ASCII identifier characters: see char_class.h.
// - A lifetime `'a` is a Punct `'` (Joint) and an Ident `a`, both with the
//   span of the whole lifetime; `'r#a` gives a raw Ident.
// - Literals keep their written form, prefix and suffix included: `'a'`,
//   `b'a'`, `1u8`, `0x1F_u32`, `1.`, `1e-3`, `"a\<newline> b"`, `r#"x"#`,
//   `br""`, `c""`, `cr""`. `x.0.1` is `x`, `.`, `0.1` (one float literal);
//   `1..2` is `1`, `.`, `.`, `2`; `1.foo()` is `1`, `.`, `foo`, `()`.
// - Every operator character is its own Punct. It is Joint when the next
//   token is a Punct written right after it (no white space or comment
//   between), Alone otherwise; the `'` of a lifetime does not count as a Punct
//   for the token before it, and is itself always Joint.
// - Comments are dropped; doc comments become attributes: `/// x` and
//   `/** x */` give `#` [ doc = " x" ], `//! x` and `/*! x */` give
//   `#` `!` [ doc = " x" ]. The literal is the comment's text, escaped as
//   string_literal.h describes; every token of it, the bracket group's three
//   spans included, carries one span id: the whole comment. `////` and `/***/`
//   are plain comments.
// - Groups ( ) [ ] { } have three span ids: whole (open to close delimiter),
//   open, close. Test notation for invisible groups: ⟦ ... ⟧ (U+27E6, U+27E7)
//   makes a group with delimiter TOVREL_NONE whose open and close spans are
//   the markers' bytes.
// - Every other token has a span id of its own.
//
// Errors (invalid UTF-8, an unknown character, an unterminated literal or
// block comment, unbalanced delimiters, a malformed number, an unknown
// literal prefix or a `_` suffix, `'ab'`, `'0`, `r#self`) come back in `error`
// as "<arg|item> byte N: what", with no tokens. Like the compiler, it lexes
// as the 2021 edition does: `foo"x"`, `foo#` and `foo'` are unknown prefixes.
// The lexer is total and iterative: any bytes, any nesting depth. It does not
// check escapes inside literals, and does not fold CRLF.
#ifndef TOVREL_TEST_SUPPORT_LEXER_H
#define TOVREL_TEST_SUPPORT_LEXER_H

#include <string_view>

#include "support/lexed_input.h"

namespace tovrel::test {

// The argument's tokens, then the item's, in one table; arg_count set.
LexedInput lex_expansion(std::string_view arg, std::string_view item);
// One stream, lexed as the item (arg_count 0, spans print as `@lo..hi`).
LexedInput lex_stream(std::string_view item);

}  // namespace tovrel::test

#endif  // TOVREL_TEST_SUPPORT_LEXER_H
