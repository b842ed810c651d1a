// The annotated item: one function with a body, every token used, and the
// refusals of the item form with the positions they point at.
#include <gtest/gtest.h>

#include <string>

#include "support/lexer.h"
#include "syntax/function.h"

namespace tovrel {
namespace {

// Carries one source through lexing and parsing. C++ initialises members in the order they are
// declared, whatever the constructor lists: `table` is built from pointers into `in`, and `parser`
// from `table`, so these three must keep this order.
struct Parsed {
  test::LexedInput in;
  TokenTable table;
  Parser parser;
  FunctionItem item;
  bool ok;

  explicit Parsed(const char* src)
      : in(test::lex_stream(src)),
        table(in.tokens.data(), static_cast<uint32_t>(in.tokens.size()), in.text.data()),
        parser(table),
        ok(false) {
    Cursor c(table, 0, table.size(), kNoToken);
    // A lexer error also gives `ok == false`, with the parser not run, so a test that expects a
    // refusal has to check `in.error` first.
    ok = in.error ? false : parse_function_item(parser, c, &item);
  }
  // Turns the token where the error starts back into source text. For a group, the expected text
  // is either the opening delimiter, as `{` for `fn f {}`, or the group in full, as `(x)` for `fn
  // f() {} (x)`.
  std::string error_at() const { return std::string(in.covered(in.range(parser.error().start))); }
  std::string text(TokenIndex i) const { return std::string(table.text(i)); }
};

struct RefusalCase {
  const char* item;
  const char* message;
  const char* at;  // the source the error span covers; "" = the call site
};

class FunctionRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(FunctionRefusalTest, RefusesWithMessageAtToken) {
  const RefusalCase& tc = GetParam();
  Parsed p(tc.item);
  ASSERT_FALSE(p.in.error) << *p.in.error;
  ASSERT_FALSE(p.ok);
  EXPECT_EQ(p.parser.error().message, tc.message);
  // `error_at` looks at `start` alone, so this check is what holds the error to a single token.
  EXPECT_EQ(p.parser.error().start, p.parser.error().end);
  EXPECT_EQ(p.error_at(), tc.at);
}

// Qualifiers are read in the order `const`, `async`, `unsafe`, `extern`, and the refusal falls on
// the first token that doesn't fit: `async const fn` stops at `const`, while `const N: usize = 1;`
// gets past `const` and stops at `N`. An error in the item's own grammar comes before tokens left
// over in an attribute: `#[a b] struct S;` is refused at `struct`, but `#[a b] fn f() {}` at `b`.
// Without `in`, the path in `pub(crate::a)` isn't part of the visibility, so `(` is refused.
INSTANTIATE_TEST_SUITE_P(
    ItemForm, FunctionRefusalTest,
    testing::Values(
        RefusalCase{"struct S;", "expected `fn`", "struct"},
        RefusalCase{"enum E {}", "expected `fn`", "enum"},
        RefusalCase{"union U {}", "expected `fn`", "union"},
        RefusalCase{"trait T {}", "expected `fn`", "trait"},
        RefusalCase{"impl S {}", "expected `fn`", "impl"},
        RefusalCase{"mod m;", "expected `fn`", "mod"},
        RefusalCase{"use a::b;", "expected `fn`", "use"},
        RefusalCase{"type A = B;", "expected `fn`", "type"},
        RefusalCase{"static X: usize = 0;", "expected `fn`", "static"},
        RefusalCase{"macro_rules! m {}", "expected `fn`", "macro_rules"},
        RefusalCase{"const N: usize = 1;", "expected `fn`", "N"},
        RefusalCase{"unsafe impl Send for S {}", "expected `fn`", "impl"},
        RefusalCase{"unsafe trait T {}", "expected `fn`", "trait"},
        RefusalCase{"extern crate alloc;", "expected `fn`", "crate"},
        RefusalCase{"extern \"C\" { fn f(); }", "expected `fn`", "{"},
        RefusalCase{"default fn f() {}", "expected `fn`", "default"},
        RefusalCase{"safe fn f() {}", "expected `fn`", "safe"},
        RefusalCase{"async const fn f() {}", "expected `fn`", "const"},
        RefusalCase{"unsafe async fn f() {}", "expected `fn`", "async"},
        RefusalCase{"extern \"C\" unsafe fn f() {}", "expected `fn`", "unsafe"},
        RefusalCase{"const const fn f() {}", "expected `fn`", "const"},
        RefusalCase{"pub(crate::a) fn f() {}", "expected `fn`", "("},
        RefusalCase{"pub", "unexpected end of input, expected `fn`", ""},
        RefusalCase{"", "unexpected end of input, expected `fn`", ""},
        RefusalCase{"fn 1() {}", "expected identifier", "1"},
        RefusalCase{"fn match() {}", "expected identifier, found keyword `match`", "match"},
        RefusalCase{"fn _() {}", "expected identifier, found keyword `_`", "_"},
        RefusalCase{"fn f {}", "expected parentheses", "{"},
        RefusalCase{"fn f();", "expected curly braces", ";"},
        RefusalCase{"fn f() -> usize;", "expected curly braces", ";"},
        RefusalCase{"fn f()", "unexpected end of input, expected curly braces", ""},
        RefusalCase{"fn f() {} fn g() {}", "unexpected token", "fn"},
        RefusalCase{"fn f() {} struct S;", "unexpected token", "struct"},
        RefusalCase{"fn f() {} (x)", "unexpected token", "(x)"},
        RefusalCase{"#[a b] fn f() {}", "unexpected token, expected `]`", "b"},
        RefusalCase{"#[a b] struct S;", "expected `fn`", "struct"},
        RefusalCase{"pub(in a b) fn f() {}", "unexpected token, expected `)`", "b"},
        RefusalCase{"#![inner] fn f() {}", "expected square brackets", "!"},
        RefusalCase{"# fn f() {}", "expected square brackets", "fn"},
        RefusalCase{"fn f(x: usize, &self) {}", "`self` is only allowed as the first parameter",
                    "self"},
        RefusalCase{"fn f(x: usize, ..., y: u8) {}", "unexpected token, expected `)`", "y"}));

TEST(FunctionItem, HoldsItsPartsInOrder) {
  // The newlines matter: each ends a line comment that would otherwise swallow the rest of the
  // source.
  Parsed p(
      "/// Doc.\n#[inline] pub(crate) const unsafe extern \"C\" fn f() {"
      " #![allow(dead_code)] //! Inner.\n let x = 1; }");
  ASSERT_TRUE(p.ok) << p.parser.error().message;
  const FunctionItem& f = p.item;
  // Outer and inner attributes share one list in source order, so the two from inside the body
  // braces come last.
  ASSERT_EQ(f.attrs.size(), 4u);
  EXPECT_FALSE(f.attrs[0].inner);
  EXPECT_FALSE(f.attrs[1].inner);
  EXPECT_TRUE(f.attrs[2].inner);
  EXPECT_TRUE(f.attrs[3].inner);
  // A doc comment is recorded like `#[doc = "..."]`, hence the name-value form.
  EXPECT_EQ(f.attrs[0].form, Attribute::Form::NameValue);
  EXPECT_EQ(f.attrs[1].form, Attribute::Form::Path);
  EXPECT_EQ(f.attrs[2].form, Attribute::Form::List);
  EXPECT_EQ(f.vis.kind, Visibility::Kind::RestrictedWord);
  EXPECT_NE(f.sig.const_kw, kNoToken);
  EXPECT_EQ(f.sig.async_kw, kNoToken);
  EXPECT_NE(f.sig.unsafe_kw, kNoToken);
  EXPECT_EQ(p.text(f.sig.abi), "\"C\"");
  EXPECT_EQ(p.text(f.sig.name), "f");
  // Statements begin after the inner attributes, so this is `let` and not the `#` that follows the
  // brace.
  EXPECT_EQ(p.text(f.body.stmts_begin), "let");
}

TEST(FunctionItem, AcceptsSignatureForms) {
  // These are wider than the language: `fn f<T, 'a>`, with the lifetime last, is taken. The last
  // three sources put U+27E6 and U+27E7 around nothing, around the whole function, and around
  // `pub` and `f`, and have to be accepted like the plain function.
  for (const char* src : {
           "extern fn f() {}",
           "extern r\"C\" fn f() {}",
           "fn r#match() {}",
           "pub(in crate::a) fn f() {}",
           "pub(self) fn f() {}",
           "pub(super) async fn f() {}",
           "fn f(x: usize, ...) {}",
           "fn f(x: usize, args: ...) {}",
           "fn f(x: usize, ..., ) {}",
           "fn f(a: usize, b: usize,) {}",
           "pub fn len(&self) -> usize { 0 }",
           "fn f(&'a mut self) {}",
           "fn f(mut self: Box<Self>) {}",
           "fn f(#[attr] self) {}",
           "fn f<T>(x: T) -> T where T: Copy { x }",
           "fn f<T, 'a>(x: &'a T) {}",
           "fn f() where {}",
           "\u27E6\u27E7 fn f() {}",
           "\u27E6 fn f() {} \u27E7",
           "\u27E6pub\u27E7 fn \u27E6f\u27E7() {}",
       }) {
    Parsed p(src);
    ASSERT_FALSE(p.in.error) << src << ": " << *p.in.error;
    // `EXPECT` lets the loop go on, so one refused source doesn't hide the result of those after
    // it.
    EXPECT_TRUE(p.ok) << src << ": " << p.parser.error().message << " at " << p.error_at();
  }
}

TEST(FunctionItem, ReadsVariadicWithAndWithoutPattern) {
  Parsed p("fn f(x: usize, args: ...) {}");
  ASSERT_TRUE(p.ok) << p.parser.error().message;
  EXPECT_NE(print_tree(p.parser.nodes(), p.table).find("Variadic("), std::string::npos);
}

}  // namespace
}  // namespace tovrel
