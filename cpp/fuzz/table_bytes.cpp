/*
 * Converts a token table to and from one flat string of little-endian bytes. The constructor
 * accepts whatever bytes it is given: it cuts the text length to what is there, copies text and
 * tokens into the object's own storage and points input_ at them. It does not check counts, kinds,
 * spans or offsets, so the result may be a table that tovrel_expand reports as malformed.
 * encode_table writes the same layout from an existing table.
 */
#include "table_bytes.h"

namespace tovrel::fuzz {

namespace {

constexpr size_t kHeaderSize = 12;

uint32_t read_u32(const uint8_t* p) {
  // Each byte is widened before its shift, so a high byte of 0x80 or more cannot overflow a signed
  // int.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void append_u32(std::string& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(v >> shift & 0xff));
}

// The fields one by one, so the byte form does not depend on padding.
tovrel_token read_token(const uint8_t* p) {
  tovrel_token t{};
  t.kind = p[0];
  t.delimiter = p[1];
  t.spacing = p[2];
  t.raw = p[3];
  t.ch = read_u32(p + 4);
  t.span = read_u32(p + 8);
  t.span_open = read_u32(p + 12);
  t.span_close = read_u32(p + 16);
  t.len = read_u32(p + 20);
  t.text_off = read_u32(p + 24);
  t.text_len = read_u32(p + 28);
  return t;
}

constexpr size_t kTokenBytes = 32;

void append_token(std::string& out, const tovrel_token& t) {
  out.push_back(static_cast<char>(t.kind));
  out.push_back(static_cast<char>(t.delimiter));
  out.push_back(static_cast<char>(t.spacing));
  out.push_back(static_cast<char>(t.raw));
  for (uint32_t v : {t.ch, t.span, t.span_open, t.span_close, t.len, t.text_off, t.text_len}) {
    append_u32(out, v);
  }
}

}  // namespace

TableBytes::TableBytes(const uint8_t* data, size_t size) {
  // input_ stays all zero here, which tovrel_expand answers with "span table is empty".
  if (size < kHeaderSize) return;
  input_.arg_count = read_u32(data);
  input_.span_count = read_u32(data + 4);
  size_t rest = size - kHeaderSize;
  size_t text_len = read_u32(data + 8);
  if (text_len > rest) text_len = rest;
  const uint8_t* text = data + kHeaderSize;
  const uint8_t* tokens = text + text_len;
  // With 50 bytes and a text length of 5, rest is 38 and (38 - 5) / 32 gives one token, one byte
  // being ignored.
  size_t count = (rest - text_len) / kTokenBytes;

  text_.assign(reinterpret_cast<const char*>(text), text_len);
  for (size_t i = 0; i < count; ++i) tokens_.push_back(read_token(tokens + i * kTokenBytes));

  // Taken only once both containers are full, since push_back may move the tokens.
  input_.tokens = count > 0 ? tokens_.data() : nullptr;
  input_.token_count = static_cast<uint32_t>(count);
  input_.text = text_.data();
  input_.text_len = static_cast<uint32_t>(text_len);
}

std::string encode_table(const tovrel_input& input) {
  std::string out;
  append_u32(out, input.arg_count);
  append_u32(out, input.span_count);
  append_u32(out, input.text_len);
  out.append(input.text, input.text_len);
  for (uint32_t i = 0; i < input.token_count; ++i) append_token(out, input.tokens[i]);
  return out;
}

}  // namespace tovrel::fuzz
