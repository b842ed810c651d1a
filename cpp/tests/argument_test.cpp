// The attribute's argument: exactly one identifier, and the four refusals
// with the positions they point at.
#include <gtest/gtest.h>

#include <string>

#include "support/lexer.h"
#include "syntax/argument.h"
#include "syntax/ident.h"

namespace tovrel {
namespace {

// Turns an argument string and a fixed dummy function into one token table, runs parse_argument
// over the argument's part of it, and compares the outcome with a table row. A row with a `name`
// goes through the acceptance checks; where `name` is null, `message` and `at` must be set,
// because the refusal checks read both. A separate test compares a written-out word list with
// is_refused_word directly, without the parser.
struct ArgumentCase {
  const char* arg;
  const char* name;     // the accepted NAME, or nullptr
  const char* message;  // the refusal, or nullptr
  const char* at;       // the source text the error span covers; "" = call site
};

class ArgumentTest : public testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentTest, AcceptsOneIdentifierOrRefusesAtItsPosition) {
  const ArgumentCase& tc = GetParam();
  test::LexedInput in = test::lex_expansion(tc.arg, "fn f() {}");
  ASSERT_FALSE(in.error) << *in.error;
  // The table is a view that keeps pointers into `in.tokens` and `in.text`, so `in` has to outlive
  // `t` and neither buffer may change meanwhile.
  TokenTable t(in.tokens.data(), static_cast<uint32_t>(in.tokens.size()), in.text.data());
  // The argument's tokens come first in the shared table, so this bound keeps the parser out of
  // `fn f() {}`. An empty argument gives the range [0, 0) and must be refused as the end of input,
  // not for the item's `fn`.
  ArgumentResult r = parse_argument(t, 0, in.arg_count);
  if (tc.name != nullptr) {
    ASSERT_NE(r.ident, kNoToken) << r.error.message;
    // written_form keeps the `r#` that TokenTable::text leaves out, so the argument `r#fn` has to
    // come back as `r#fn`, not as `fn`.
    EXPECT_EQ(written_form(t, r.ident), tc.name);
    return;
  }
  ASSERT_EQ(r.ident, kNoToken);
  EXPECT_EQ(r.error.message, tc.message);
  // An argument refusal names one token or the call site, so both ends of the error carry the same
  // span.
  EXPECT_EQ(r.error.start, r.error.end);
  EXPECT_EQ(in.covered(in.range(r.error.start)), tc.at);
}

// The identifier is checked before leftovers: `fn name` is refused for `fn`, not for `name`. A
// group in the identifier's place is named by its opening delimiter, `(` for `(name)`, but as a
// leftover it is named whole, `(b)` for `a (b)`. A refused word inside an invisible group points
// at the group's opening mark. One name is split before its last `e` because that letter is a hex
// digit and would otherwise join the preceding `\x` escape.
INSTANTIATE_TEST_SUITE_P(
    Forms, ArgumentTest,
    testing::Values(
        // accepted
        ArgumentCase{"X_new", "X_new", nullptr, nullptr},
        ArgumentCase{"r#fn", "r#fn", nullptr, nullptr},
        ArgumentCase{"r#type", "r#type", nullptr, nullptr},
        ArgumentCase{"union", "union", nullptr, nullptr},
        ArgumentCase{"gen", "gen", nullptr, nullptr}, ArgumentCase{"raw", "raw", nullptr, nullptr},
        ArgumentCase{"safe", "safe", nullptr, nullptr},
        ArgumentCase{"auto", "auto", nullptr, nullptr},
        ArgumentCase{"default", "default", nullptr, nullptr},
        ArgumentCase{"Fn", "Fn", nullptr, nullptr}, ArgumentCase{"Type", "Type", nullptr, nullptr},
        ArgumentCase{"gr\xC3\xB6\xC3\x9F"
                     "e",
                     "gr\xC3\xB6\xC3\x9F"
                     "e",
                     nullptr, nullptr},
        // end of input
        ArgumentCase{"", nullptr, "unexpected end of input, expected identifier", ""},
        // not an identifier
        ArgumentCase{"\"name\"", nullptr, "expected identifier", "\"name\""},
        ArgumentCase{"42", nullptr, "expected identifier", "42"},
        ArgumentCase{"'a", nullptr, "expected identifier", "'a"},
        ArgumentCase{"(name)", nullptr, "expected identifier", "("},
        ArgumentCase{",", nullptr, "expected identifier", ","},
        // refused words
        ArgumentCase{"_", nullptr, "expected identifier, found keyword `_`", "_"},
        ArgumentCase{"self", nullptr, "expected identifier, found keyword `self`", "self"},
        ArgumentCase{"Self", nullptr, "expected identifier, found keyword `Self`", "Self"},
        ArgumentCase{"crate", nullptr, "expected identifier, found keyword `crate`", "crate"},
        ArgumentCase{"async", nullptr, "expected identifier, found keyword `async`", "async"},
        ArgumentCase{"try", nullptr, "expected identifier, found keyword `try`", "try"},
        ArgumentCase{"fn name", nullptr, "expected identifier, found keyword `fn`", "fn"},
        // leftovers
        ArgumentCase{"a, b", nullptr, "unexpected token", ","},
        ArgumentCase{"a,", nullptr, "unexpected token", ","},
        ArgumentCase{"a b", nullptr, "unexpected token", "b"},
        ArgumentCase{"a \"b\"", nullptr, "unexpected token", "\"b\""},
        ArgumentCase{"a::b", nullptr, "unexpected token", ":"},
        ArgumentCase{"a (b)", nullptr, "unexpected token", "(b)"},
        // invisible groups are looked through
        ArgumentCase{"\u27E6\u27E6name\u27E7\u27E7", "name", nullptr, nullptr},
        ArgumentCase{"\u27E6\u27E7 name \u27E6\u27E6\u27E7\u27E7", "name", nullptr, nullptr},
        ArgumentCase{"\u27E6fn\u27E7", nullptr, "expected identifier, found keyword `fn`",
                     "\u27E6"},
        ArgumentCase{"\u27E6\u27E61\u27E7\u27E7", nullptr, "expected identifier", "\u27E6"},
        ArgumentCase{"\u27E6\u27E7", nullptr, "expected identifier", "\u27E6"},
        ArgumentCase{"\u27E6name,\u27E7", nullptr, "unexpected token", ","}));

TEST(RefusedWords, AreExactlyTheFixedTableComparedByWrittenForm) {
  const char* refused[] = {
      "_",        "abstract", "as",     "async",    "await", "become", "box",    "break",  "const",
      "continue", "crate",    "do",     "dyn",      "else",  "enum",   "extern", "false",  "final",
      "fn",       "for",      "if",     "impl",     "in",    "let",    "loop",   "macro",  "match",
      "mod",      "move",     "mut",    "override", "priv",  "pub",    "ref",    "return", "Self",
      "self",     "static",   "struct", "super",    "trait", "true",   "try",    "type",   "typeof",
      "unsafe",   "unsized",  "use",    "virtual",  "where", "while",  "yield"};
  // The count guards the array above against a lost or doubled entry, so a change to the refused
  // words has to change both.
  EXPECT_EQ(std::size(refused), 52u);
  for (const char* w : refused) EXPECT_TRUE(is_refused_word(w)) << w;
  // Near misses of the refused words: `SELF` differs from `Self` in case, `static_` and `__`
  // merely begin with a refused word, and `r#fn` is compared with its prefix, so it is not `fn`.
  for (const char* w : {"union", "gen", "raw", "safe", "auto", "default", "macro_rules", "Fn",
                        "r#fn", "SELF", "__", "static_"}) {
    EXPECT_FALSE(is_refused_word(w)) << w;
  }
}

}  // namespace
}  // namespace tovrel
