// The attribute's argument: exactly one identifier.
#ifndef TOVREL_SYNTAX_ARGUMENT_H
#define TOVREL_SYNTAX_ARGUMENT_H

#include "parse_error.h"
#include "tokens.h"

namespace tovrel {

struct ArgumentResult {
  TokenIndex ident = kNoToken;  // the accepted identifier, or kNoToken
  ParseError error;             // when ident is kNoToken
};

// Reads the tokens [begin, end) of the table as exactly one identifier,
// looking through invisible groups. Every refusal points at the first token
// as written (a group by its opening delimiter), not at what was found inside
// invisible groups; a leftover points at itself.
ArgumentResult parse_argument(const TokenTable& t, TokenIndex begin, TokenIndex end);

}  // namespace tovrel

#endif  // TOVREL_SYNTAX_ARGUMENT_H
