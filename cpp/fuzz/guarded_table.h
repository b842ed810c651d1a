// A read-only copy of a token table placed so that any access outside it
// faults at once, however far off: the tokens and the text each end at a page
// boundary and are followed by as much inaccessible address space as a
// 32-bit index or offset can reach (a page before them too). A wild read
// such as `tokens[kNoToken]` then crashes every time, instead of landing in
// some other mapping as it may under AddressSanitizer alone; a write to the
// input crashes as well.
#ifndef TOVREL_FUZZ_GUARDED_TABLE_H
#define TOVREL_FUZZ_GUARDED_TABLE_H

#include <sys/mman.h>

#include <cstdint>
#include <cstring>

#include "tovrel/abi.h"

namespace tovrel::fuzz {

// `size` bytes of data at the end of readable pages, between inaccessible
// address space `reach` bytes long after it and one page before it.
class GuardedBytes {
 public:
  GuardedBytes(const void* data, size_t size, size_t reach) {
    size_t pages = (size + kPage - 1) / kPage * kPage;
    length_ = kPage + pages + reach;
    void* base =
        mmap(nullptr, length_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED) return;
    base_ = static_cast<unsigned char*>(base);
    unsigned char* readable = base_ + kPage;
    if (pages > 0 && data != nullptr) {
      mprotect(readable, pages, PROT_READ | PROT_WRITE);
      std::memcpy(readable + pages - size, data, size);
      mprotect(readable, pages, PROT_READ);
    }
    data_ = readable + pages - size;
  }
  ~GuardedBytes() {
    if (base_ != nullptr) munmap(base_, length_);
  }
  GuardedBytes(const GuardedBytes&) = delete;
  GuardedBytes& operator=(const GuardedBytes&) = delete;

  bool ok() const { return base_ != nullptr; }
  const void* data() const { return data_; }

 private:
  static constexpr size_t kPage = 4096;
  unsigned char* base_ = nullptr;
  size_t length_ = 0;
  const unsigned char* data_ = nullptr;
};

class GuardedTable {
 public:
  explicit GuardedTable(const tovrel_input& in)
      : tokens_(in.tokens, size_t{in.token_count} * sizeof(tovrel_token),
                (size_t{1} << 32) * sizeof(tovrel_token)),
        text_(in.text, in.text_len, size_t{1} << 33),
        input_(in) {
    if (in.tokens != nullptr) input_.tokens = static_cast<const tovrel_token*>(tokens_.data());
    if (in.text != nullptr) input_.text = static_cast<const char*>(text_.data());
  }

  // False when the address space could not be reserved.
  bool ok() const { return tokens_.ok() && text_.ok(); }
  const tovrel_input& input() const { return input_; }

 private:
  GuardedBytes tokens_;
  GuardedBytes text_;
  tovrel_input input_;
};

}  // namespace tovrel::fuzz

#endif  // TOVREL_FUZZ_GUARDED_TABLE_H
