// A token table as the compiler's proc-macro interface hands it to the core,
// together with the span table that the bridge would keep.
//
// Spans: id 0 is the call site; every other id maps to a byte range of one
// source text, the argument's or the item's. Byte offsets count from the start
// of that text (the argument and the item each start at 0), so `@3..5` in a
// printed form reads directly as a slice of the string a test wrote.
#ifndef TOVREL_TEST_SUPPORT_LEXED_INPUT_H
#define TOVREL_TEST_SUPPORT_LEXED_INPUT_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tovrel/abi.h"

namespace tovrel::test {

// Which text a span points into. Missing: a span id that is not in the table
// (its `lo` holds the id), which only a faulty op list can produce.
enum class Stream : uint8_t { CallSite, Arg, Item, Missing };

struct SourceRange {
  Stream stream = Stream::CallSite;
  uint32_t lo = 0;
  uint32_t hi = 0;

  friend bool operator==(const SourceRange& a, const SourceRange& b) {
    return a.stream == b.stream && a.lo == b.lo && a.hi == b.hi;
  }
  friend bool operator!=(const SourceRange& a, const SourceRange& b) { return !(a == b); }
};

constexpr SourceRange kCallSiteRange{};
constexpr SourceRange item_range(uint32_t lo, uint32_t hi) {
  return {Stream::Item, lo, hi};
}
constexpr SourceRange arg_range(uint32_t lo, uint32_t hi) {
  return {Stream::Arg, lo, hi};
}

struct LexedInput {
  // Pre-order: tokens [0, arg_count) are the argument, the rest the item.
  std::vector<tovrel_token> tokens;
  uint32_t arg_count = 0;
  std::string text;                                // arena of identifier and literal texts
  std::vector<SourceRange> spans{kCallSiteRange};  // indexed by span id
  std::string arg_source;
  std::string item_source;
  // Set when the source could not be lexed (then `tokens` is empty), or, for
  // a table rebuilt from output ops, names the first fault of the op list.
  std::optional<std::string> error;

  // Points into this object: valid while it lives and is not changed.
  tovrel_input view() const;
  // The range of a span id; {Missing, id, id} for an id outside the table.
  SourceRange range(uint32_t span_id) const;
  // The source text a range covers; empty for the call site.
  std::string_view covered(SourceRange range) const;
};

}  // namespace tovrel::test

#endif  // TOVREL_TEST_SUPPORT_LEXED_INPUT_H
