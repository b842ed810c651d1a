// The one error type of the parsers: a message and the span where it starts
// and ends (the same span when the error names one position).
#ifndef TOVREL_PARSE_ERROR_H
#define TOVREL_PARSE_ERROR_H

#include <string>

#include "tokens.h"

namespace tovrel {

struct ParseError {
  std::string message;
  SpanId start = kCallSite;
  SpanId end = kCallSite;
};

}  // namespace tovrel

#endif  // TOVREL_PARSE_ERROR_H
