/*
 * Turns a lexed table into what its users need: a view in the core's input layout, and a lookup
 * from span id to byte range.
 */
#include "support/lexed_input.h"

namespace tovrel::test {

tovrel_input LexedInput::view() const {
  tovrel_input input{};
  input.tokens = tokens.data();
  input.token_count = static_cast<uint32_t>(tokens.size());
  input.arg_count = arg_count;
  input.text = text.data();
  input.text_len = static_cast<uint32_t>(text.size());
  input.span_count = static_cast<uint32_t>(spans.size());
  return input;
}

SourceRange LexedInput::range(uint32_t span_id) const {
  if (span_id < spans.size()) return spans[span_id];
  return {Stream::Missing, span_id, span_id};
}

std::string_view LexedInput::covered(SourceRange range) const {
  std::string_view source;
  if (range.stream == Stream::Arg) source = arg_source;
  if (range.stream == Stream::Item) source = item_source;
  // {CallSite, 0, 0} passes this test and slices an empty text, while {Missing, 7, 7} fails it.
  if (range.lo > range.hi || range.hi > source.size()) return {};
  return source.substr(range.lo, range.hi - range.lo);
}

}  // namespace tovrel::test
