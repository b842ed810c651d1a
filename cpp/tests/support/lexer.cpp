#include "support/lexer.h"

#include "support/stream_lexer.h"

namespace tovrel::test {
namespace {

// A failed lex hands back no tokens, so no test can read half a table.
LexedInput finished(LexedInput input) {
  if (input.error) {
    input.tokens.clear();
    input.text.clear();
    input.arg_count = 0;
  }
  return input;
}

}  // namespace

LexedInput lex_expansion(std::string_view arg, std::string_view item) {
  LexedInput input;
  input.arg_source = std::string(arg);
  input.item_source = std::string(item);
  if (lex_source(arg, Stream::Arg, true, input)) {
    input.arg_count = static_cast<uint32_t>(input.tokens.size());
    lex_source(item, Stream::Item, true, input);
  }
  return finished(std::move(input));
}

LexedInput lex_stream(std::string_view item) {
  return lex_expansion({}, item);
}

}  // namespace tovrel::test
