// Scanners for the bodies of literals: each finds where a literal that starts
// at a given byte ends, the way the compiler's lexer draws the line, without
// judging escapes or digits beyond what decides the extent. All of them stop
// at the end of the text, so they are total on any input.
#ifndef TOVREL_TEST_SUPPORT_LITERAL_SCAN_H
#define TOVREL_TEST_SUPPORT_LITERAL_SCAN_H

#include <cstddef>
#include <string_view>

namespace tovrel::test {

struct Scan {
  size_t end = 0;               // one past the literal (or where it broke off)
  const char* error = nullptr;  // set when the literal is malformed
};

// A number whose first digit is at `at`, suffix included: `0x1F_u32`, `1.`,
// `1e-3`, `1.0f32`; `1..2` and `1.foo` end after the `1`.
Scan scan_number(std::string_view s, size_t at);
// A "..." body from just after the opening quote to just after the closing one.
Scan scan_quoted(std::string_view s, size_t at);
// A raw string from its first `#` or `"` (just after the `r`) to its end.
Scan scan_raw_quoted(std::string_view s, size_t at);
// A '...' body from just after the opening quote to just after the closing one.
Scan scan_char_body(std::string_view s, size_t at);
// Skips a literal suffix (an identifier) starting at `at`, if there is one.
size_t scan_suffix(std::string_view s, size_t at);
// Skips identifier-continue characters starting at `at`.
size_t scan_ident_rest(std::string_view s, size_t at);

}  // namespace tovrel::test

#endif  // TOVREL_TEST_SUPPORT_LITERAL_SCAN_H
