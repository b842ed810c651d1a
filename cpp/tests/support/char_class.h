// Character classes of the test lexer, over UTF-8 source text.
//
// Identifier characters follow a pragmatic rule instead of the full Unicode
// XID tables: ASCII letters, digits and `_` as usual; any other code point is
// an identifier character unless it is white space, a control, Latin-1
// punctuation or a symbol (U+0080..U+00BF but for ª µ · º, and × ÷), in the
// punctuation and symbol blocks U+2000..U+2BFF (the ⟦ ⟧ markers included) and
// U+2E00..U+2E7F, CJK punctuation U+3000..U+303F, private use, the byte order
// mark, the specials U+FFF0..U+FFFF, tags, or emoji U+1F000..U+1FAFF.
// Combining diacritical marks continue an identifier but do not start one.
#ifndef TOVREL_TEST_SUPPORT_CHAR_CLASS_H
#define TOVREL_TEST_SUPPORT_CHAR_CLASS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tovrel::test {

// Stands for "past the end of the text" where a code point is expected.
constexpr char32_t kEndOfText = 0x110000;

struct CodePoint {
  char32_t value = kEndOfText;
  uint32_t size = 0;  // bytes; 0 at the end of the text or at invalid UTF-8
};

// The code point at byte `at`; {kEndOfText, 0} past the end or when the bytes
// there are not well-formed UTF-8.
CodePoint decode_at(std::string_view text, size_t at);
// The offset of the first byte that is not well-formed UTF-8, or npos.
size_t first_invalid_utf8(std::string_view text);
void append_utf8(std::string& out, char32_t c);

bool is_whitespace(char32_t c);
bool is_ident_start(char32_t c);
bool is_ident_continue(char32_t c);
bool is_digit(char32_t c);
// A character that the compiler hands over as a Punct (the `'` of a lifetime
// included).
bool is_punct_char(char32_t c);
// Whether a string literal's written form spells `c` as \u{..}: controls,
// white space other than the space, format and private-use characters and
// common combining marks (a curated table; exact for ASCII).
bool needs_unicode_escape(char32_t c);

}  // namespace tovrel::test

#endif  // TOVREL_TEST_SUPPORT_CHAR_CLASS_H
