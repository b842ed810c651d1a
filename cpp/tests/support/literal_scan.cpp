/*
 * Finds where a literal ends by moving a byte offset forward, keeping no state between calls. A
 * number is taken as integer part, then fraction or exponent, then suffix, the helpers sharing one
 * offset by reference; quoted forms look for their closing delimiter. A malformed literal still
 * returns the offset reached, with a message beside it.
 */
#include "support/literal_scan.h"

#include "support/char_class.h"

namespace tovrel::test {
namespace {

char byte_at(std::string_view s, size_t at) {
  return at < s.size() ? s[at] : '\0';
}
bool has(std::string_view s, size_t at, char c) {
  return at < s.size() && s[at] == c;
}

bool is_hex(char c) {
  return is_digit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f') ||
         (c >= 'A' && c <= 'F');
}

// Digits and `_`; true when at least one digit was seen.
bool eat_digits(std::string_view s, size_t& at, bool hex) {
  bool seen = false;
  for (; at < s.size(); ++at) {
    const char c = s[at];
    if (c == '_') continue;
    if (!(hex ? is_hex(c) : is_digit(static_cast<unsigned char>(c)))) break;
    seen = true;
  }
  return seen;
}

bool eat_exponent(std::string_view s, size_t& at) {
  if (has(s, at, '+') || has(s, at, '-')) ++at;
  return eat_digits(s, at, false);
}

// `0b`, `0o`, `0x` and a leading `0`; returns the base, or 0 for a lone `0`
// that ends the number.
int eat_integer_part(std::string_view s, size_t& at) {
  const bool zero = s[at] == '0';
  ++at;
  if (!zero) {
    eat_digits(s, at, false);
    return 10;
  }
  const char c = byte_at(s, at);
  if (c == 'b' || c == 'o' || c == 'x') {
    ++at;
    // Only x admits hex digits, so 0b12 is taken whole without a complaint. -1 reports a prefix
    // with no digit after it, as in 0x_.
    return eat_digits(s, at, c == 'x') ? (c == 'b' ? 2 : c == 'o' ? 8 : 16) : -1;
  }
  if (is_digit(static_cast<unsigned char>(c)) || c == '_') {
    eat_digits(s, at, false);
    return 10;
  }
  return (c == '.' || c == 'e' || c == 'E') ? 10 : 0;
}

// The fraction and exponent after the integer part; false when there is none.
bool eat_float_part(std::string_view s, size_t& at, const char*& error) {
  const char c = byte_at(s, at);
  // The dot is part of the number unless a second dot or an identifier follows: 1.5 takes it, 1..2
  // and 1.foo stop after the 1.
  if (c == '.' && !has(s, at + 1, '.') && !is_ident_start(decode_at(s, at + 1).value)) {
    ++at;
    if (!is_digit(static_cast<unsigned char>(byte_at(s, at)))) return true;
    eat_digits(s, at, false);
    if (byte_at(s, at) != 'e' && byte_at(s, at) != 'E') return true;
  } else if (c != 'e' && c != 'E') {
    return false;
  }
  ++at;
  if (!eat_exponent(s, at)) error = "expected at least one digit in exponent";
  return true;
}

}  // namespace

size_t scan_ident_rest(std::string_view s, size_t at) {
  for (CodePoint c = decode_at(s, at); is_ident_continue(c.value); c = decode_at(s, at)) {
    at += c.size;
  }
  return at;
}

size_t scan_suffix(std::string_view s, size_t at) {
  const CodePoint c = decode_at(s, at);
  return is_ident_start(c.value) ? scan_ident_rest(s, at + c.size) : at;
}

Scan scan_number(std::string_view s, size_t at) {
  Scan scan;
  const int base = eat_integer_part(s, at);
  if (base < 0) {
    scan.error = "no valid digits found for number";
  } else if (base > 0 && eat_float_part(s, at, scan.error) && base != 10 && !scan.error) {
    // Reached by 0x1.5 and 0b1e3, but not by 0x1e3, whose e was already eaten as a hex digit.
    scan.error = "float literals must be written in base 10";
  }
  scan.end = scan_suffix(s, at);
  return scan;
}

Scan scan_quoted(std::string_view s, size_t at) {
  while (at < s.size()) {
    const char c = s[at];
    if (c == '"') return {at + 1, nullptr};
    // A backslash takes the next byte along, so an escaped quote does not close the string; a
    // backslash as the last byte advances by one only.
    at += (c == '\\' && at + 1 < s.size()) ? 2 : 1;
  }
  return {at, "unterminated double quote string"};
}

Scan scan_raw_quoted(std::string_view s, size_t at) {
  size_t hashes = 0;
  while (has(s, at, '#')) ++hashes, ++at;
  if (hashes > 255) return {at, "too many `#` symbols: raw strings may be delimited by up to 255"};
  if (!has(s, at, '"')) return {at, "expected `\"` after the `#`s of a raw string"};
  for (++at; at < s.size(); ++at) {
    if (s[at] != '"') continue;
    size_t closing = 0;
    while (closing < hashes && has(s, at + 1 + closing, '#')) ++closing;
    // A quote with fewer hashes than the opening is content: after two opening hashes, a quote
    // followed by one is passed over.
    if (closing == hashes) return {at + 1 + hashes, nullptr};
  }
  return {at, "unterminated raw string"};
}

Scan scan_char_body(std::string_view s, size_t at) {
  const CodePoint first = decode_at(s, at);
  // One character and a quote close at once, before the loop can stop on a slash.
  if (first.size > 0 && first.value != '\\' && has(s, at + first.size, '\'')) {
    return {at + first.size + 1, nullptr};
  }
  while (at < s.size()) {
    const char c = s[at];
    if (c == '\'') return {at + 1, nullptr};
    // An unclosed quote must not run on into a following comment or line.
    if (c == '/' || (c == '\n' && !has(s, at + 1, '\''))) break;
    if (c == '\\' && ++at == s.size()) break;
    const CodePoint next = decode_at(s, at);
    at += next.size == 0 ? 1 : next.size;
  }
  return {at, "unterminated character literal"};
}

}  // namespace tovrel::test
