// How a span is printed: `3..5` for bytes 3 to 5 of the item, `arg:3..5` for
// the argument, `cs` for the call site, `?7` for span id 7 when the span
// table has no such id.
#ifndef TOVREL_TEST_SUPPORT_SPAN_TEXT_H
#define TOVREL_TEST_SUPPORT_SPAN_TEXT_H

#include <string>

#include "support/lexed_input.h"

namespace tovrel::test {

std::string span_text(SourceRange range);

}  // namespace tovrel::test

#endif  // TOVREL_TEST_SUPPORT_SPAN_TEXT_H
