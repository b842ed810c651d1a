// Written forms of the string literals that the compiler makes itself.
//
// `string_literal` is what Literal::string writes for a value: the value
// between quotation marks, `"` and `\` escaped with a backslash, NUL, tab,
// line feed and carriage return as \0 \t \n \r, the characters of
// `needs_unicode_escape` as \u{hex} (lowercase, no leading zeros), every other
// character (the apostrophe included) as itself.
//
// `doc_comment_literal` is the literal a doc comment turns into: the same,
// except that the apostrophe is escaped as \' too (the compiler escapes the
// comment text character by character, as a character's debug form does).
//
// Bytes that are not well-formed UTF-8 are written as U+FFFD.
#ifndef TOVREL_TEST_SUPPORT_STRING_LITERAL_H
#define TOVREL_TEST_SUPPORT_STRING_LITERAL_H

#include <string>
#include <string_view>

namespace tovrel::test {

std::string string_literal(std::string_view value);
std::string doc_comment_literal(std::string_view comment_text);

}  // namespace tovrel::test

#endif  // TOVREL_TEST_SUPPORT_STRING_LITERAL_H
