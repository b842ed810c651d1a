/*
 * Converts between UTF-8 bytes and code points, and sorts code points into the classes a lexer
 * asks about. decode_at does the checking, and first_invalid_utf8 walks a text by the sizes it
 * returns, taking size 0 as the fault. The class tests use plain comparisons for ASCII and
 * inclusive range tables for the rest. Nothing here keeps state, so the functions can be called in
 * any order.
 */
#include "support/char_class.h"

namespace tovrel::test {
namespace {

struct Range {
  char32_t lo;
  char32_t hi;  // inclusive
};

// A linear scan, so the rows of a table need not be sorted and may overlap. N is deduced from the
// array, so a new row needs no count changed.
template <size_t N>
constexpr bool in_ranges(const Range (&ranges)[N], char32_t c) {
  for (const Range& r : ranges) {
    if (c >= r.lo && c <= r.hi) return true;
  }
  return false;
}

// Non-ASCII code points that are never part of an identifier.
constexpr Range kNotIdent[] = {
    {0x80, 0xA9},     {0xAB, 0xB4},       {0xB6, 0xB6},       {0xB8, 0xB9},
    {0xBB, 0xBF},     {0xD7, 0xD7},       {0xF7, 0xF7},       {0x2000, 0x2BFF},
    {0x2E00, 0x2E7F}, {0x3000, 0x303F},   {0xD800, 0xF8FF},   {0xFEFF, 0xFEFF},
    {0xFFF0, 0xFFFF}, {0x1F000, 0x1FAFF}, {0xE0000, 0xE007F}, {0xF0000, 0x10FFFF},
};

// Combining marks: they continue an identifier but cannot start one.
constexpr Range kCombining[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0xFE20, 0xFE2F},
};

constexpr Range kEscaped[] = {
    {0x00, 0x1F},     {0x7F, 0xA0},     {0xAD, 0xAD},       {0x0300, 0x036F},    {0x0483, 0x0489},
    {0x0591, 0x05BD}, {0x0600, 0x0605}, {0x0610, 0x061A},   {0x061C, 0x061C},    {0x064B, 0x065F},
    {0x0900, 0x0902}, {0x093A, 0x093A}, {0x093C, 0x093C},   {0x0941, 0x0948},    {0x094D, 0x094D},
    {0x0951, 0x0957}, {0x0962, 0x0963}, {0x1680, 0x1680},   {0x180E, 0x180E},    {0x1AB0, 0x1AFF},
    {0x1DC0, 0x1DFF}, {0x2000, 0x200F}, {0x2028, 0x202F},   {0x205F, 0x206F},    {0x20D0, 0x20FF},
    {0x3000, 0x3000}, {0xD800, 0xF8FF}, {0xFE00, 0xFE0F},   {0xFE20, 0xFE2F},    {0xFEFF, 0xFEFF},
    {0xFFF0, 0xFFFB}, {0xFFFE, 0xFFFF}, {0xE0000, 0xE0FFF}, {0xF0000, 0x10FFFF},
};

bool is_ascii_letter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Returns 0 for bytes that cannot lead a sequence: continuation bytes 0x80..0xBF, 0xC0 and 0xC1,
// which could only begin overlong forms, and 0xF5 upwards, which would pass U+10FFFF.
uint32_t sequence_size(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

CodePoint decode_at(std::string_view text, size_t at) {
  if (at >= text.size()) return {};
  const auto lead = static_cast<unsigned char>(text[at]);
  const uint32_t size = sequence_size(lead);
  // The length check must come before the loop, which reads up to size - 1 bytes after the lead.
  if (size == 0 || at + size > text.size()) return {};
  if (size == 1) return {lead, 1};
  // The shift leaves just the payload bits of the lead. For E2 9F A8 the size is 3 and the mask
  // 0x0F, which gives 2, then 0x9F, then 0x27E8.
  char32_t value = lead & (0x7F >> size);
  for (uint32_t k = 1; k < size; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) return {};
    value = (value << 6) | (next & 0x3F);
  }
  // Two-byte forms need no overlong test, because sequence_size already rejects the leads 0xC0 and
  // 0xC1.
  const bool overlong = (size == 3 && value < 0x800) || (size == 4 && value < 0x10000);
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  if (overlong || surrogate || value > 0x10FFFF) return {};
  return {value, size};
}

size_t first_invalid_utf8(std::string_view text) {
  size_t at = 0;
  while (at < text.size()) {
    const CodePoint c = decode_at(text, at);
    if (c.size == 0) return at;
    at += c.size;
  }
  return std::string_view::npos;
}

// Surrogates and values above 0x10FFFF are not screened here, so the caller has to rule them out
// first, as punct_text in flatten.cpp does.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool is_whitespace(char32_t c) {
  return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x85 || c == 0x200E || c == 0x200F ||
         c == 0x2028 || c == 0x2029;
}

bool is_ident_continue(char32_t c) {
  if (c < 0x80) return is_ascii_letter(c) || is_digit(c) || c == '_';
  // kEndOfText is excluded by name because it lies just above the last table row, so the range
  // search alone would accept it as an identifier character.
  return c != kEndOfText && !in_ranges(kNotIdent, c);
}

bool is_ident_start(char32_t c) {
  if (c < 0x80) return is_ascii_letter(c) || c == '_';
  return is_ident_continue(c) && !in_ranges(kCombining, c);
}

bool is_digit(char32_t c) {
  return c >= '0' && c <= '9';
}

bool is_punct_char(char32_t c) {
  constexpr std::string_view kPunct = "=<>!~+-*/%^&|@.,;:#$?'";
  // The ASCII test must come first: the cast would otherwise cut U+013D down to 0x3D, which is
  // `=`.
  return c < 0x80 && kPunct.find(static_cast<char>(c)) != std::string_view::npos;
}

bool needs_unicode_escape(char32_t c) {
  return in_ranges(kEscaped, c);
}

}  // namespace tovrel::test
