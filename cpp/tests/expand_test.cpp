// The expansion end to end: the three roads, the order of the output, the
// documentation attributes and the compile error.
#include <gtest/gtest.h>

#include <string>

#include "doc_attrs.h"
#include "support/expand.h"

namespace tovrel {
namespace {

// Runs whole expansions and compares the printed output, as plain text or with the span of each
// token, against strings put together here. The two helpers spell out the expected attributes and
// the expected compile error by hand, so the road tests do not depend on the code that produces
// them. The remaining tests pin down what the plain text cannot show: where added tokens point,
// how many tokens an error has, and the wording of the documentation line.
std::string doc_attrs(const std::string& name, bool alias = true) {
  std::string s = "# [ doc = \"\" ] # [ doc = \"This corresponds to [`" + name +
                  "`](https://manual.tovrel.dev/docs/manmaster/man3/" + name + ".html).\" ]";
  if (alias) s += " # [ doc ( alias = \"" + name + "\" ) ]";
  return s;
}

// The leading `::` makes the path start at the crate `core`, so a user's own module of that name
// cannot capture it. The message goes in unescaped, which suits the messages used here: none
// contains a double quote or a backslash.
std::string compile_error(const std::string& message) {
  return ":: core :: compile_error ! { \"" + message + "\" }";
}

// `expected` owns its text because the rows build it from temporary strings.
struct RoadCase {
  const char* arg;
  const char* item;
  std::string expected;
};

class RoadTest : public testing::TestWithParam<RoadCase> {};

TEST_P(RoadTest, GivesTheFunctionOrOneError) {
  const RoadCase& tc = GetParam();
  test::Expanded e = test::expand(tc.arg, tc.item);
  // A refused argument or item still returns TOVREL_OK: the refusal travels as `compile_error!`
  // tokens in the output, not as a failed status.
  ASSERT_EQ(e.status(), TOVREL_OK) << e.message();
  ASSERT_FALSE(e.problem()) << *e.problem();
  EXPECT_EQ(e.text(), tc.expected);
}

// The function's own outer attributes stay ahead of the added ones, and inner attributes stay in
// the body. The `42` row pairs a bad argument with an item that would be refused too, and expects
// the argument's error alone. The alias goes when `len` documents `fn len`, but stays for
// `r#match` on `fn r#match`, where the alias text keeps its `r#`.
INSTANTIATE_TEST_SUITE_P(
    Roads, RoadTest,
    testing::Values(
        // success: outer attributes, the three added ones, visibility, signature, body
        RoadCase{"X_new", "fn f() {}", doc_attrs("X_new") + " fn f ( ) { }"},
        RoadCase{"X_new", "/// Own docs.\n#[inline]\n/// More.\npub fn f() -> u8 { 0 }",
                 "# [ doc = \" Own docs.\" ] # [ inline ] # [ doc = \" More.\" ] " +
                     doc_attrs("X_new") + " pub fn f ( ) -> u8 { 0 }"},
        RoadCase{"X_new", "fn f() { #![allow(unused)] //! Inner.\n }",
                 doc_attrs("X_new") +
                     " fn f ( ) { # ! [ allow ( unused ) ] # ! [ doc = \" Inner.\" ] }"},
        RoadCase{"X_new", "#[cold] pub(crate) fn f() { #![allow(unused)] }",
                 "# [ cold ] " + doc_attrs("X_new") +
                     " pub ( crate ) fn f ( ) { # ! [ allow ( unused ) ] }"},
        RoadCase{"r#match", "fn f() {}", doc_attrs("r#match") + " fn f ( ) { }"},
        RoadCase{"gr\xC3\xB6\xC3\x9F"
                 "e",
                 "fn f() {}",
                 doc_attrs("gr\xC3\xB6\xC3\x9F"
                           "e") +
                     " fn f ( ) { }"},
        // a search alias equal to the function's name is refused by the compiler
        RoadCase{"len", "pub fn len() {}", doc_attrs("len", false) + " pub fn len ( ) { }"},
        RoadCase{"r#match", "fn r#match() {}", doc_attrs("r#match") + " fn r#match ( ) { }"},
        // argument road: the item is never looked at
        RoadCase{"", "fn f() {}", compile_error("unexpected end of input, expected identifier")},
        RoadCase{"42", "struct S;", compile_error("expected identifier")},
        // function road
        RoadCase{"name", "struct S;", compile_error("expected `fn`")},
        RoadCase{"name", "fn f();", compile_error("expected curly braces")}));

// The refused literal `"name"` is six bytes with its quotes and is both start and end of the
// error, so each token of the output carries `arg:0..6`. An empty argument has no token to point
// at, and the call site takes its place.
TEST(CompileError, PathAtTheStartAndMessageAtTheEnd) {
  test::Expanded arg_error = test::expand("\"name\"", "fn f() {}");
  EXPECT_EQ(arg_error.spans(),
            ":@arg:0..6:@arg:0..6 core@arg:0..6 :@arg:0..6:@arg:0..6 compile_error@arg:0..6 "
            "!@arg:0..6 {@arg:0..6 \"expected identifier\"@arg:0..6 }");
  test::Expanded empty = test::expand("", "fn f() {}");
  EXPECT_EQ(empty.spans(),
            ":@cs:@cs core@cs :@cs:@cs compile_error@cs !@cs {@cs "
            "\"unexpected end of input, expected identifier\"@cs }");
}

TEST(CompileError, MessageIsOneStringLiteralWhateverItHolds) {
  test::Expanded e = test::expand("fn", "fn f() {}");
  EXPECT_EQ(e.text(), compile_error("expected identifier, found keyword `fn`"));
  std::vector<test::FlatToken> flat = e.flat();
  // Two colons, `core`, two colons, `compile_error`, `!` and the brace group make eight; the flat
  // list also counts the literal within the group.
  ASSERT_EQ(flat.size(), 9u);  // eight at the top level, the literal inside the braces
}

TEST(DocAttributes, EveryAddedTokenIsAtTheCallSiteAndEachPunctIsAlone) {
  test::Expanded e = test::expand("X_new", "fn f() {}");
  // The line comes from the production function because this test is about spans and spacing; its
  // wording is checked against fixed text in the next test.
  std::string line = documentation_line("X_new");
  EXPECT_EQ(e.spans(), "#@cs [@cs doc@cs =@cs \"\"@cs ] #@cs [@cs doc@cs =@cs \"" + line +
                           "\"@cs ] #@cs [@cs doc@cs (@cs alias@cs =@cs \"X_new\"@cs ) ] "
                           "fn@0..2 f@3..4 (@4..6 ) {@7..9 }");
}

// The name occurs twice, as the link's text and in its address, and a raw name keeps its `r#` in
// both places.
TEST(DocAttributes, LineIsTheNinePiecesInOrder) {
  EXPECT_EQ(documentation_line("X_new"),
            "This corresponds to [`X_new`](https://manual.tovrel.dev/docs/manmaster/man3/"
            "X_new.html).");
  EXPECT_EQ(documentation_line("r#match"),
            "This corresponds to [`r#match`](https://manual.tovrel.dev/docs/manmaster/man3/"
            "r#match.html).");
}

}  // namespace
}  // namespace tovrel
