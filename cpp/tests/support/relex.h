// The core's output ops turned back into a token table, as the bridge would
// build the TokenStream from them, so that a test can read the re-emitted
// tokens as input again (a round trip).
//
// The table starts with the original argument's tokens (arg_count kept), so
// that tovrel_expand on it runs the same argument against the re-emitted
// item. The span table is the original's: COPY keeps the copied tokens with
// their spans; IDENT, PUNCT, STRING and OPEN tokens keep their op's span id;
// a STRING becomes a literal written as string_literal.h describes; an OPEN
// group's open and close spans are its whole span; PARSE text is lexed with
// every token at the call site.
//
// `error` names the first fault of the op list (a status other than OK, an
// unknown op kind, a COPY index or span id outside the input, a text outside
// the arena or not valid as its kind, a CLOSE without OPEN, an OPEN never
// closed); the tokens then hold what could be rebuilt, groups closed.
#ifndef TOVREL_TEST_SUPPORT_RELEX_H
#define TOVREL_TEST_SUPPORT_RELEX_H

#include "support/lexed_input.h"
#include "tovrel/abi.h"

namespace tovrel::test {

LexedInput relex_output(const tovrel_output& output, const LexedInput& original);

}  // namespace tovrel::test

#endif  // TOVREL_TEST_SUPPORT_RELEX_H
