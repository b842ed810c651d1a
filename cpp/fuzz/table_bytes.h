// A token table as raw bytes, the form in which the table fuzzer receives
// it and the seed writer produces it:
//
//   u32 arg_count | u32 span_count | u32 text_len | text | token...
//
// Integers are little-endian. text_len is cut to the bytes that follow it.
// Each token is 32 bytes: kind, delimiter, spacing, raw (one byte each), then
// ch, span, span_open, span_close, len, text_off, text_len (u32 each); the
// table holds as many whole tokens as remain (a partial one at the end is
// ignored). Kinds, lengths, spans and offsets are whatever the bytes say.
#ifndef TOVREL_FUZZ_TABLE_BYTES_H
#define TOVREL_FUZZ_TABLE_BYTES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tovrel/abi.h"

namespace tovrel::fuzz {

// A decoded table; its input() points into it.
class TableBytes {
 public:
  TableBytes(const uint8_t* data, size_t size);
  TableBytes(const TableBytes&) = delete;
  TableBytes& operator=(const TableBytes&) = delete;

  const tovrel_input& input() const { return input_; }

 private:
  std::vector<tovrel_token> tokens_;
  std::string text_;
  tovrel_input input_{};
};

std::string encode_table(const tovrel_input& input);

}  // namespace tovrel::fuzz

#endif  // TOVREL_FUZZ_TABLE_BYTES_H
