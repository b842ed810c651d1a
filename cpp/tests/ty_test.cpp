// Types: every form, where `+` binds, refusals, and how split operators and
// macro fragments are marked for writing back.
#include <gtest/gtest.h>

#include <string>

#include "grammar_cases.h"
#include "support/parsed_source.h"
#include "syntax/ty.h"

namespace tovrel {
namespace {

using Parsed = test::ParsedSource;
using test::ParseFn;
using test::RefusalCase;
using test::TreeCase;

// An empty fixture: it only ties the suite name to the TreeCase parameter. TEST_P and
// INSTANTIATE_TEST_SUITE_P must both name this class, or the table below would not reach the test.
class TypeTreeTest : public testing::TestWithParam<TreeCase> {};

TEST_P(TypeTreeTest, ParsesToTree) {
  Parsed r(GetParam().src, parse_type);
  // Asserted before the tree is compared, so a failed parse reports its own reason and not a long
  // mismatch between two tree strings.
  ASSERT_TRUE(r.complete()) << r.failure();
  EXPECT_EQ(r.tree(), GetParam().tree);
}

// In the expected strings a node prints as its kind followed by its children in parentheses.
// Operators print one character at a time: `->` is `- >`, `::` is `: :` and `'a` is `' a`. A
// delimited group prints its opening delimiter, its contents and then its closing delimiter, so
// `(T)` gives `TypeParen((... ))`. The trailing comma alone turns `(T)` from a TypeParen into a
// TypeTuple.
INSTANTIATE_TEST_SUITE_P(
    Forms, TypeTreeTest,
    testing::Values(
        TreeCase{"&'a mut T", "TypeRef(& Lifetime(' a) mut TypePath(Path(PathSegment(T))))"},
        TreeCase{"&&T", "TypeRef(& TypeRef(& TypePath(Path(PathSegment(T)))))"},
        TreeCase{"*mut *const u8",
                 "TypePtr(* mut TypePtr(* const TypePath(Path(PathSegment(u8)))))"},
        TreeCase{"[T]", "TypeSlice([ TypePath(Path(PathSegment(T))) ])"},
        TreeCase{"()", "TypeTuple(( ))"},
        TreeCase{"(T,)", "TypeTuple((TypePath(Path(PathSegment(T))) , ))"},
        TreeCase{"(T)", "TypeParen((TypePath(Path(PathSegment(T))) ))"},
        TreeCase{"unsafe extern \"C\" fn(a: u8, _: u8, ...) -> !",
                 "TypeFnPtr(unsafe extern \"C\" fn (FnPtrParam(a : "
                 "TypePath(Path(PathSegment(u8)))) , FnPtrParam(_ : "
                 "TypePath(Path(PathSegment(u8)))) , Variadic(. . .) ) ReturnType(- > "
                 "TypeNever(!)))"},
        TreeCase{"for<'a> fn(&'a u8)",
                 "TypeFnPtr(ForBinder(for GenericParams(< LifetimeParam(Lifetime(' a)) >)) fn "
                 "(FnPtrParam(TypeRef(& Lifetime(' a) TypePath(Path(PathSegment(u8))))) ))"},
        TreeCase{"extern fn(u8)",
                 "TypeFnPtr(extern fn (FnPtrParam(TypePath(Path(PathSegment(u8)))) ))"},
        TreeCase{"dyn A + B + 'a",
                 "TypeDyn(dyn TraitBound(Path(PathSegment(A))) + TraitBound(Path(PathSegment(B))) "
                 "+ LifetimeBound(Lifetime(' a)))"},
        TreeCase{"impl A + ?Sized + use<'a, T, Self>",
                 "TypeImpl(impl TraitBound(Path(PathSegment(A))) + TraitBound(? "
                 "Path(PathSegment(Sized))) + UseBound(use < Lifetime(' a) , T , Self >))"},
        TreeCase{"dyn (A) + for<'a> Tr<'a>",
                 "TypeDyn(dyn TraitBound((TraitBound(Path(PathSegment(A))) )) + "
                 "TraitBound(ForBinder(for GenericParams(< LifetimeParam(Lifetime(' a)) >)) "
                 "Path(PathSegment(Tr GenericArgs(< Lifetime(' a) >)))))"},
        TreeCase{"impl ~const A + const B + async Fn()",
                 "TypeImpl(impl TraitBound(~ const Path(PathSegment(A))) + TraitBound(const "
                 "Path(PathSegment(B))) + TraitBound(async Path(PathSegment(Fn "
                 "ParenthesizedArgs(( ))))))"},
        // A trait object without `dyn`, as edition 2015 writes it.
        TreeCase{"Tr + Send",
                 "TypeBounds(TypePath(Path(PathSegment(Tr))) + "
                 "TraitBound(Path(PathSegment(Send))))"},
        TreeCase{"for<'a> Fn(&'a u8)",
                 "TypeBounds(TraitBound(ForBinder(for GenericParams(< LifetimeParam(Lifetime(' "
                 "a)) >)) Path(PathSegment(Fn ParenthesizedArgs((TypeRef(& Lifetime(' a) "
                 "TypePath(Path(PathSegment(u8)))) ))))))"},
        // The return type of `Fn` takes no `+`: `Send` bounds the `impl`.
        TreeCase{"impl Fn() -> u8 + Send",
                 "TypeImpl(impl TraitBound(Path(PathSegment(Fn ParenthesizedArgs(( ) "
                 "ReturnType(- > TypePath(Path(PathSegment(u8)))))))) + "
                 "TraitBound(Path(PathSegment(Send))))"},
        TreeCase{"&(dyn A + B)",
                 "TypeRef(& TypeParen((TypeDyn(dyn TraitBound(Path(PathSegment(A))) + "
                 "TraitBound(Path(PathSegment(B)))) )))"},
        TreeCase{"!", "TypeNever(!)"}, TreeCase{"_", "TypeInfer(_)"},
        TreeCase{"m!(a b)", "TypeMacro(Path(PathSegment(m)) ! (a b ))"},
        TreeCase{"<T as Tr>::X",
                 "TypePath(Path(QualifiedPath(< TypePath(Path(PathSegment(T))) as "
                 "Path(PathSegment(Tr)) >) : : PathSegment(X)))"}));

// Forms whose trees the path and array-length parsers shape.
TEST(TypeTest, AcceptsForms) {
  for (const char* src : {
           "[T; 4]",
           "[u8; N * 2]",
           "Vec<Vec<u8>>",
           "Box<dyn Fn(u8) -> u8 + Send + 'static>",
           "Self",
           "crate::a::B<'static, [u8; 3], { 1 + 2 }>",
           "fn(#[attr] x: u8)",
           "impl Sized + use<>",
       }) {
    // These sources are checked for acceptance only, so a changed tree would pass unnoticed here.
    // All of them share one test, which is why the source goes into the failure message.
    Parsed r(src, parse_type);
    EXPECT_TRUE(r.complete()) << src << ": " << r.failure();
  }
}

// `+` after `&T` is refused where bounds are allowed, left for the caller
// (a cast, a binary `+`) where they are not.
TEST(TypeTest, PlusAfterReferenceIsAmbiguous) {
  // The same source goes through both entry points, so the difference in outcome comes from the
  // entry point alone. The refusal is placed on the `+`, not on the `&` that makes it ambiguous.
  Parsed bounds("&dyn A + B", parse_type);
  ASSERT_FALSE(bounds.ok);
  EXPECT_EQ(bounds.parser.error().message, "ambiguous `+` in a type");
  EXPECT_EQ(bounds.error_at(), "+");

  // Here `dyn` takes just its first bound: the tree ends after `A` and `+` is the next unread
  // token. The check is on `ok` because input remains on purpose.
  Parsed no_bounds("&dyn A + B", parse_type_no_bounds);
  ASSERT_TRUE(no_bounds.ok) << no_bounds.failure();
  EXPECT_EQ(no_bounds.next(), "+");
  EXPECT_EQ(no_bounds.tree(), "TypeRef(& TypeDyn(dyn TraitBound(Path(PathSegment(A)))))");

  // The rule does not depend on a leading `&`: a bare `impl` also stops before the `+`.
  Parsed impl("impl A + B", parse_type_no_bounds);
  ASSERT_TRUE(impl.ok) << impl.failure();
  EXPECT_EQ(impl.next(), "+");
}

// A separate fixture, because a refusal case carries a message and a position where a tree case
// carries a tree.
class TypeRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(TypeRefusalTest, RefusesAtToken) {
  const RefusalCase& tc = GetParam();
  Parsed r(tc.src, parse_type);
  test::expect_refusal(r, tc.message, tc.at);
}

// Each case gives the source, the message and the token the error points at. Input can end inside
// a group: `[]` reports the end of input, yet points at `]`. `?Sized` and `match` are refused as
// the start of a type, though `?Sized` is accepted as a later bound of `impl`. `(A, B) + Send` is
// refused because a tuple cannot be the first bound, while the path in `Tr + Send` can.
INSTANTIATE_TEST_SUITE_P(
    Refusals, TypeRefusalTest,
    testing::Values(RefusalCase{"", "unexpected end of input, expected type", ""},
                    RefusalCase{"&", "unexpected end of input, expected type", ""},
                    RefusalCase{"?Sized", "expected type", "?"},
                    RefusalCase{"match", "expected type", "match"},
                    RefusalCase{"*T", "expected `const` or `mut`", "T"},
                    RefusalCase{"unsafe u8", "expected `fn`", "u8"},
                    RefusalCase{"fn u8", "expected `(`", "u8"},
                    RefusalCase{"fn(u8) -> ", "unexpected end of input, expected type", ""},
                    RefusalCase{"dyn", "unexpected end of input, expected bound", ""},
                    RefusalCase{"impl + A", "expected bound", "+"},
                    RefusalCase{"dyn ?", "unexpected end of input, expected trait bound", ""},
                    RefusalCase{"impl use<8>", "expected lifetime or type parameter", "8"},
                    RefusalCase{"impl use<'a 'b>", "expected `,` or `>`", "'b"},
                    RefusalCase{"(A, B) + Send", "ambiguous `+` in a type", "+"},
                    RefusalCase{"[]", "unexpected end of input, expected type", "]"},
                    RefusalCase{"Vec<u8", "unexpected end of input, expected `,` or `>`", ""}));

// Tokens left inside a group are the caller's leftover, not a refusal.
TEST(TypeTest, RecordsLeftoverInGroup) {
  // The parenthesized type is finished after `u8`, so `ok` holds although `u16` was not read. A
  // caller that looks at `ok` alone would miss it and has to ask for leftover_error() as well.
  Parsed r("(u8 u16)", parse_type);
  ASSERT_TRUE(r.ok);
  std::optional<ParseError> e = r.parser.leftover_error();
  // Must hold before `e` is dereferenced below.
  ASSERT_TRUE(e);
  EXPECT_EQ(e->message, "unexpected token, expected `)`");
  EXPECT_EQ(r.covered(e->start), "u16");
}

// `&&T` is two references: each `&` is written alone, though the input
// joins them.
TEST(TypeTest, SplitsDoubleAmpersand) {
  Parsed r("&&T", parse_type);
  ASSERT_TRUE(r.complete());
  // Checks the premise: the input really joins the first `&` to the second. Without it the marks
  // below would show nothing about splitting.
  ASSERT_EQ(r.table.spacing(0), Spacing::Joint);
  // Kept, where the first half of an arrow gets Joint, as the next test shows.
  EXPECT_EQ(r.parser.mark_of(0), Mark::Kept);
  EXPECT_EQ(r.parser.mark_of(1), Mark::Kept);
}

TEST(TypeTest, MarksMacroArgumentsVerbatimAndArrowJoint) {
  Parsed r("fn() -> m!(a b)", parse_type);
  ASSERT_TRUE(r.complete());
  // A group takes one index and its contents take the ones after it. The empty `()` is therefore
  // 1, `-` is 2, `>` is 3, `m` is 4, `!` is 5 and the argument group is 6.
  const TokenTable& t = r.table;
  // fn () - > m ! (a b)
  ASSERT_TRUE(t.is_punct_char(2, '-') && t.is_group(6));
  // Only the first half of the arrow is marked Joint. The `>` ends the operator and has nothing to
  // join to.
  EXPECT_EQ(r.parser.mark_of(2), Mark::Joint);
  EXPECT_EQ(r.parser.mark_of(3), Mark::Kept);
  // The mark is read from the group's own token, not from `a` or `b` inside it.
  EXPECT_EQ(r.parser.mark_of(6), Mark::Verbatim);
}

// A type substituted by a declarative macro arrives in an invisible group
// and stays one type: behind `&` a trait object with bounds is written back
// in parentheses so that it reads the same.
TEST(TypeTest, KeepsMacroFragmentWhole) {
  struct Case {
    const char* src;
    Mark mark;
  };
  // The characters U+27E6 and U+27E7 delimit the invisible group in the test source. The single
  // bound in `impl A` needs parentheses too, even with no `+` present, while a path type such as
  // `Vec<u8>` does not.
  for (const Case& tc : {Case{"&\u27e6dyn A + B\u27e7", Mark::Parenthesize},
                         Case{"*const \u27e6impl A\u27e7", Mark::Parenthesize},
                         Case{"&\u27e6Vec<u8>\u27e7", Mark::Kept}}) {
    Parsed r(tc.src, parse_type);
    ASSERT_TRUE(r.complete()) << tc.src << ": " << r.failure();
    // The group follows the prefix: index 1 after `&`, index 2 after the two tokens `*` and
    // `const`.
    TokenIndex g = r.table.is_invisible(1) ? 1 : 2;
    ASSERT_TRUE(r.table.is_invisible(g)) << tc.src;
    EXPECT_EQ(r.parser.mark_of(g), tc.mark) << tc.src;
  }
}

std::string repeat(const char* s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Nesting beyond the parser's depth is refused, never recursed on.
TEST(TypeTest, RefusesDeepNesting) {
  // Derived from the parser's own limit, so the inputs stay too deep if that limit changes.
  constexpr int kDeep = 2 * kMaxNesting;
  // Each input nests through a different construct: references, generic arguments, parenthesized
  // bounds, return types and qualified paths. A depth check missing from one of them would not be
  // hidden by the others. Closers are balanced, so depth is the only thing wrong.
  for (const std::string& src :
       {repeat("&", kDeep) + "T", repeat("Vec<", kDeep) + "T" + repeat(">", kDeep),
        "dyn " + repeat("(", kDeep) + "A" + repeat(")", kDeep), repeat("fn() -> ", kDeep) + "T",
        repeat("<", kDeep) + "T" + repeat(">::A", kDeep)}) {
    // The strings live in the loop's initializer list, which lasts until the loop ends, so the
    // pointer stays valid while `r` is in use.
    Parsed r(src.c_str(), parse_type);
    // Only the first 20 characters are shown, since the whole input repeats its prefix `kDeep`
    // times.
    ASSERT_FALSE(r.ok) << src.substr(0, 20);
    // The message is compared as well, so a refusal for some other reason does not pass as a depth
    // check.
    EXPECT_EQ(r.parser.error().message, "nesting too deep for this macro");
  }
}

TEST(TypeTest, PeeksTypeStarts) {
  for (const char* src : {"&T", "*const T", "!", "_", "()", "[T]", "fn()", "unsafe fn()",
                          "extern fn()", "for<'a> fn()", "impl A", "dyn A", "<T>::X", "::a", "a"}) {
    Parsed r(src, [](Parser&, Cursor&) { return true; });
    EXPECT_TRUE(peek_type(r.parser, r.cursor)) << src;
  }
  // The empty source checks that peeking at the end of input answers false. `'a` and `?Sized` can
  // appear among bounds but do not start a type.
  for (const char* src : {"", "{}", ";", "=", "'a", "?Sized", "1", "match"}) {
    Parsed r(src, [](Parser&, Cursor&) { return true; });
    EXPECT_FALSE(peek_type(r.parser, r.cursor)) << src;
  }
}

}  // namespace
}  // namespace tovrel
