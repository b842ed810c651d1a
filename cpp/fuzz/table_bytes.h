// A token table as raw bytes, the form in which the table fuzzer receives
// it and the seed writer produces it:
//
//   u32 arg_count | u32 span_count | u32 text_len | text | tovrel_token...
//
// Integers are little-endian. text_len is cut to the bytes that follow it,
// and the tokens are as many whole tovrel_token structs as remain (a partial
// one at the end is ignored), copied field for field: kinds, lengths, spans
// and text offsets are whatever the bytes say.
#ifndef TOVREL_FUZZ_TABLE_BYTES_H
#define TOVREL_FUZZ_TABLE_BYTES_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "tovrel/abi.h"

namespace tovrel::fuzz {

// A decoded table. Tokens and text live in allocations of exactly their
// size, so that AddressSanitizer sees any read past either end.
class TableBytes {
 public:
  TableBytes(const uint8_t* data, size_t size);

  const tovrel_input& input() const { return input_; }

 private:
  std::unique_ptr<tovrel_token[]> tokens_;
  std::unique_ptr<char[]> text_;
  tovrel_input input_{};
};

std::string encode_table(const tovrel_input& input);

}  // namespace tovrel::fuzz

#endif  // TOVREL_FUZZ_TABLE_BYTES_H
