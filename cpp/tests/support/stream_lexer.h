// The lexer of one stream, the building block of lexer.h and of the table
// rebuilt from output ops.
#ifndef TOVREL_TEST_SUPPORT_STREAM_LEXER_H
#define TOVREL_TEST_SUPPORT_STREAM_LEXER_H

#include <string_view>

#include "support/lexed_input.h"

namespace tovrel::test {

// Appends the tokens of `src` to `out`, with span ranges in `stream`; for
// Stream::CallSite every token gets the call site (as the compiler's parse of
// source text does), and the ⟦ ⟧ markers are only recognised when
// `invisible_markers` is set. On failure sets `out.error` and returns false;
// the tokens appended before the fault stay.
bool lex_source(std::string_view src, Stream stream, bool invisible_markers, LexedInput& out);

}  // namespace tovrel::test

#endif  // TOVREL_TEST_SUPPORT_STREAM_LEXER_H
