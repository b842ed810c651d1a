// A structural view of a token table for exact checks: one FlatToken per
// token, in the table's pre-order, each with its nesting depth and its spans
// as source byte ranges (Stream::CallSite for the call site).
#ifndef TOVREL_TEST_SUPPORT_FLATTEN_H
#define TOVREL_TEST_SUPPORT_FLATTEN_H

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "support/lexed_input.h"
#include "tovrel/abi.h"

namespace tovrel::test {

struct FlatToken {
  tovrel_token_kind kind = TOVREL_IDENT;
  // Ident: its text without r#; literal: its written form; punct: its
  // character in UTF-8; group: empty.
  std::string text;
  bool raw = false;                                 // ident
  tovrel_spacing spacing = TOVREL_ALONE;            // punct
  tovrel_delimiter delimiter = TOVREL_PARENTHESIS;  // group
  uint32_t depth = 0;                               // groups around it
  uint32_t len = 0;                                 // group: tokens in its subtree
  SourceRange span;                                 // group: the whole group
  SourceRange open;                                 // group only
  SourceRange close;                                // group only

  friend bool operator==(const FlatToken& a, const FlatToken& b);
  friend bool operator!=(const FlatToken& a, const FlatToken& b) { return !(a == b); }
};

// Every token of the table, the argument's included.
std::vector<FlatToken> flatten(const LexedInput& input);
// The tokens the ops stand for (relex_output's, without the argument), COPY
// expanded to the copied subtree; the faults of a broken op list are only
// visible in render() and relex_output().
std::vector<FlatToken> flatten(const tovrel_output& output, const LexedInput& input);

// `Punct ':' Joint depth 1 @3..4`, for test failure messages.
std::string describe(const FlatToken& token);
std::ostream& operator<<(std::ostream& out, const FlatToken& token);

}  // namespace tovrel::test

#endif  // TOVREL_TEST_SUPPORT_FLATTEN_H
