// The rows that the grammar tests share: a source and the tree it parses to,
// or a source and how it is refused, and the check of such a refusal.
#ifndef TOVREL_TESTS_GRAMMAR_CASES_H
#define TOVREL_TESTS_GRAMMAR_CASES_H

#include <gtest/gtest.h>

namespace tovrel::test {

struct TreeCase {
  const char* src;
  const char* tree;
};

struct RefusalCase {
  const char* src;
  const char* message;
  const char* at;  // the source the error span covers; "" = the call site
};

// `r` (a ParsedSource or a ParsedBody) failed with `message`, its error
// covering the source `at`.
template <typename Parsed>
void expect_refusal(const Parsed& r, const char* message, const char* at) {
  ASSERT_FALSE(r.ok) << r.tree();
  EXPECT_EQ(r.parser.error().message, message);
  EXPECT_EQ(r.error_at(), at);
}

}  // namespace tovrel::test

#endif  // TOVREL_TESTS_GRAMMAR_CASES_H
