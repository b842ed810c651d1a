/*
 * Prints a range according to its stream; for Stream::Missing the number comes from lo, which
 * there carries the span id instead of a byte offset.
 */
#include "support/span_text.h"

namespace tovrel::test {

std::string span_text(SourceRange range) {
  const std::string bytes = std::to_string(range.lo) + ".." + std::to_string(range.hi);
  switch (range.stream) {
    case Stream::CallSite:
      return "cs";
    case Stream::Arg:
      return "arg:" + bytes;
    case Stream::Item:
      return bytes;
    case Stream::Missing:
      break;
  }
  return "?" + std::to_string(range.lo);
}

}  // namespace tovrel::test
