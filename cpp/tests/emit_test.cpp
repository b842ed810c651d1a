// Writing the function back: token for token with the spans it came with,
// and exactly the differences the re-emission makes.
#include <gtest/gtest.h>

#include <string>

#include "support/expand.h"

namespace tovrel {
namespace {

// The output after the three added attributes, which every success starts
// with (their own form is tested with the expansion).
std::string reemitted(const test::Expanded& e, bool spans) {
  std::string s = spans ? e.spans() : e.text();
  const std::string alias = spans ? "alias@cs =@cs \"name\"@cs ) ] " : "alias = \"name\" ) ] ";
  size_t at = s.find(alias);
  if (at == std::string::npos) return "no documentation attributes in: " + s;
  std::string before = s.substr(0, s.find("# [ doc = \"\"") == std::string::npos
                                       ? s.find("#@cs [@cs doc@cs =@cs \"\"@cs ]")
                                       : s.find("# [ doc = \"\""));
  return before + s.substr(at + alias.size());
}

struct EmitCase {
  const char* item;
  const char* expected;  // the output without the added attributes
};

class EmitTextTest : public testing::TestWithParam<EmitCase> {};

TEST_P(EmitTextTest, WritesTheFunctionBack) {
  const EmitCase& tc = GetParam();
  test::Expanded e = test::expand("name", tc.item);
  ASSERT_EQ(e.status(), TOVREL_OK);
  ASSERT_FALSE(e.problem()) << *e.problem();
  EXPECT_EQ(reemitted(e, false), tc.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Differences, EmitTextTest,
    testing::Values(
        // spacing is that of the operator, whatever the input's
        EmitCase{"fn f() { #![a] }", "fn f ( ) { # ! [ a ] }"},
        EmitCase{"fn f() { let x = a+-b; }", "fn f ( ) { let x = a + - b ; }"},
        EmitCase{"fn f() -> a::b { x::y }", "fn f ( ) -> a :: b { x :: y }"},
        EmitCase{"fn f<'a>(x: &'a u8) {}", "fn f < 'a > ( x : & 'a u8 ) { }"},
        // lifetimes first; a new comma where a moved parameter needs one
        EmitCase{"fn f<T, 'a>() {}", "fn f < 'a , T , > ( ) { }"},
        EmitCase{"fn f<T, 'a, U>() {}", "fn f < 'a , T , U > ( ) { }"},
        EmitCase{"fn f<'a, T>() {}", "fn f < 'a , T > ( ) { }"},
        EmitCase{"fn f<T, const N: usize, 'a: 'b, 'b,>() {}",
                 "fn f < 'a : 'b , 'b , T , const N : usize , > ( ) { }"},
        // an empty where and a bare `:` are not written
        EmitCase{"fn f() where {}", "fn f ( ) { }"},
        EmitCase{"fn f<T:, 'a:>() {}", "fn f < 'a , T , > ( ) { }"},
        EmitCase{"fn f<T: Copy>() where T: Clone, {}",
                 "fn f < T : Copy > ( ) where T : Clone , { }"},
        // invisible groups around one token, and an empty one as the visibility
        EmitCase{"\u27E6\u27E7 fn \u27E6f\u27E7() {}", "fn f ( ) { }"},
        EmitCase{"\u27E6pub\u27E7 fn f() {}", "pub fn f ( ) { }"},
        // the rest token for token
        EmitCase{"pub(in crate::a) extern \"C\" fn f(x: u8, ...) {}",
                 "pub ( in crate :: a ) extern \"C\" fn f ( x : u8 , ... ) { }"},
        EmitCase{"const unsafe extern r\"C\" fn f() {}", "const unsafe extern r\"C\" fn f ( ) { }"},
        EmitCase{"fn f() { m!(a+-b); }", "fn f ( ) { m ! ( a +- b ) ; }"}));

TEST(EmitSpans, RebuiltGroupsCarryTheirWholeSpanKeptGroupsTheirOwn) {
  //                        0         1         2         3
  //                        0123456789012345678901234567890123456789
  test::Expanded e = test::expand("name", "#[a(b, (c))] fn f(x: u8) { g((y)) }");
  ASSERT_FALSE(e.problem()) << *e.problem();
  EXPECT_EQ(reemitted(e, true),
            "#@0..1 [@1..12 a@2..3 (@3..11 b@4..5 ,@5..6 (@7..10/7..8 c@8..9 )@9..10 ) ] "
            "fn@13..15 f@16..17 (@17..24 x@18..19 :@19..20 u8@21..23 ) "
            "{@25..35 g@27..28 (@28..33 (@29..32 y@30..31 ) ) }");
}

TEST(EmitSpans, NewCommaOfMovedLifetimesIsAtTheCallSite) {
  test::Expanded e = test::expand("name", "fn f<T, 'a>() {}");
  ASSERT_FALSE(e.problem()) << *e.problem();
  EXPECT_EQ(reemitted(e, true),
            "fn@0..2 f@3..4 <@4..5 '@8..10a@8..10 ,@cs T@5..6 ,@6..7 >@10..11 (@11..13 ) "
            "{@14..16 }");
}

}  // namespace
}  // namespace tovrel
