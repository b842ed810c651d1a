/*
 * Writes a value as a quoted literal by decoding it one character at a time and escaping each on
 * its own. Both public functions share this loop and differ only in whether the apostrophe is
 * escaped.
 */
#include "support/string_literal.h"

#include "support/char_class.h"

namespace tovrel::test {
namespace {

void append_escaped(std::string& out, char32_t c, bool escape_apostrophe) {
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\0':
      out += "\\0";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\'':
      out += escape_apostrophe ? "\\'" : "'";
      return;
    default:
      break;
  }
  if (!needs_unicode_escape(c)) {
    append_utf8(out, c);
    return;
  }
  constexpr std::string_view kHex = "0123456789abcdef";
  std::string digits;
  for (char32_t rest = c; rest != 0 || digits.empty(); rest >>= 4) digits += kHex[rest & 0xF];
  out += "\\u{";
  out.append(digits.rbegin(), digits.rend());
  out += '}';
}

std::string quoted(std::string_view value, bool escape_apostrophe) {
  std::string out = "\"";
  size_t at = 0;
  while (at < value.size()) {
    const CodePoint c = decode_at(value, at);
    // A size of 0 means no character could be decoded here. Stepping over a single byte keeps the
    // loop moving and gives one U+FFFD per bad byte.
    append_escaped(out, c.size == 0 ? 0xFFFD : c.value, escape_apostrophe);
    at += c.size == 0 ? 1 : c.size;
  }
  out += '"';
  return out;
}

}  // namespace

std::string string_literal(std::string_view value) {
  return quoted(value, false);
}

std::string doc_comment_literal(std::string_view comment_text) {
  return quoted(comment_text, true);
}

}  // namespace tovrel::test
