// Paths in their three styles, generic arguments, and where a path ends.
#include <gtest/gtest.h>

#include <string>

#include "grammar_cases.h"
#include "support/parsed_source.h"
#include "syntax/path.h"

namespace tovrel {
namespace {

// A ParseFn receives only the parser and the cursor, so each style needs a wrapper that fixes it.
// In this style a `<` straight after a name is left as a comparison, and arguments need `::<`.
bool expr_path(Parser& p, Cursor& c) {
  return parse_path(p, c, PathStyle::Expr);
}
// In this style arguments may follow the name directly or after `::`, so both `Vec<T>` and
// `Vec::<T>` are read whole.
bool type_path(Parser& p, Cursor& c) {
  return parse_path(p, c, PathStyle::Type);
}
// This style takes no generic arguments: `a<T>` ends before the `<`.
bool mod_path(Parser& p, Cursor& c) {
  return parse_path(p, c, PathStyle::Mod);
}

using Parsed = test::ParsedSource;
using test::ParseFn;

// Each row names its parser because the style decides the result: as a type `a<T>` is one path, as
// a module path it stops after `a`.
struct TreeCase {
  ParseFn parse;
  const char* src;
  // The expected tree, with every punctuation character apart: `->` appears as `- >` and the
  // lifetime `'a` as `' a`.
  const char* tree;
};

class PathTreeTest : public testing::TestWithParam<TreeCase> {};

TEST_P(PathTreeTest, ParsesToTree) {
  Parsed r(GetParam().src, GetParam().parse);
  // A parse can fall short in two ways, and the message tells them apart: it succeeded but left
  // tokens, or it was refused with an error.
  ASSERT_TRUE(r.complete()) << (r.ok ? "stopped at " + r.next() : r.parser.error().message);
  EXPECT_EQ(r.tree(), GetParam().tree);
}

// What follows an argument's name and its own arguments decides its kind: `=` makes a binding, `:`
// a constraint, and otherwise it is a type. In `Tr<Item<Fn() -> u8>: X>` the `>` of the arrow must
// not count as closing `Item`'s list, or the `:` would not be found where it is expected. In
// `Vec<Vec<u8>>` the inner list takes one `>` of the joined pair and leaves the other to the outer
// list. Lists may be empty or end in a comma.
INSTANTIATE_TEST_SUITE_P(
    Forms, PathTreeTest,
    testing::Values(
        TreeCase{mod_path, "::a::b", "Path(: : PathSegment(a) : : PathSegment(b))"},
        TreeCase{mod_path, "super::super::a",
                 "Path(PathSegment(super) : : PathSegment(super) : : PathSegment(a))"},
        TreeCase{mod_path, "crate::r#fn", "Path(PathSegment(crate) : : PathSegment(r#fn))"},
        TreeCase{type_path, "Self::A", "Path(PathSegment(Self) : : PathSegment(A))"},
        TreeCase{expr_path, "a::<T>::b",
                 "Path(PathSegment(a : : GenericArgs(< TypePath(Path(PathSegment(T))) >)) : : "
                 "PathSegment(b))"},
        TreeCase{type_path, "Vec::<T>",
                 "Path(PathSegment(Vec : : GenericArgs(< TypePath(Path(PathSegment(T))) >)))"},
        TreeCase{type_path, "Vec<Vec<u8>>",
                 "Path(PathSegment(Vec GenericArgs(< TypePath(Path(PathSegment(Vec GenericArgs(< "
                 "TypePath(Path(PathSegment(u8))) >)))) >)))"},
        TreeCase{type_path, "Fn(A, B,) -> C",
                 "Path(PathSegment(Fn ParenthesizedArgs((TypePath(Path(PathSegment(A))) , "
                 "TypePath(Path(PathSegment(B))) , ) ReturnType(- > "
                 "TypePath(Path(PathSegment(C)))))))"},
        TreeCase{type_path, "<T as Trait>::Assoc",
                 "Path(QualifiedPath(< TypePath(Path(PathSegment(T))) as "
                 "Path(PathSegment(Trait)) >) : : PathSegment(Assoc))"},
        TreeCase{expr_path, "<T>::x",
                 "Path(QualifiedPath(< TypePath(Path(PathSegment(T))) >) : : PathSegment(x))"},
        TreeCase{type_path, "<<T as A>::B as C>::D",
                 "Path(QualifiedPath(< TypePath(Path(QualifiedPath(< "
                 "TypePath(Path(PathSegment(T))) as Path(PathSegment(A)) >) : : PathSegment(B))) "
                 "as Path(PathSegment(C)) >) : : PathSegment(D))"},
        TreeCase{type_path, "Iterator<Item = u8>",
                 "Path(PathSegment(Iterator GenericArgs(< AssocBinding(Item = "
                 "TypePath(Path(PathSegment(u8)))) >)))"},
        TreeCase{type_path, "Tr<Item: Copy + 'a>",
                 "Path(PathSegment(Tr GenericArgs(< AssocConstraint(Item : "
                 "TraitBound(Path(PathSegment(Copy))) + LifetimeBound(Lifetime(' a))) >)))"},
        TreeCase{type_path, "Tr<Item<'a> = &'a u8>",
                 "Path(PathSegment(Tr GenericArgs(< AssocBinding(Item GenericArgs(< Lifetime(' "
                 "a) >) = TypeRef(& Lifetime(' a) TypePath(Path(PathSegment(u8))))) >)))"},
        TreeCase{type_path, "Tr<Item<Fn() -> u8>: X>",
                 "Path(PathSegment(Tr GenericArgs(< AssocConstraint(Item GenericArgs(< "
                 "TypePath(Path(PathSegment(Fn ParenthesizedArgs(( ) ReturnType(- > "
                 "TypePath(Path(PathSegment(u8)))))))) >) : TraitBound(Path(PathSegment(X)))) "
                 ">)))"},
        TreeCase{type_path, "A<3, -1, true, 'a, T,>",
                 "Path(PathSegment(A GenericArgs(< ConstArg(3) , ConstArg(- 1) , ConstArg(true) "
                 ", Lifetime(' a) , TypePath(Path(PathSegment(T))) , >)))"},
        TreeCase{type_path, "A<>", "Path(PathSegment(A GenericArgs(< >)))"}));

// A block as a constant argument is an expression.
TEST(PathTest, TakesBlockAsConstArgument) {
  // Only completeness is checked, not the tree. The braces are what let an operator into an
  // argument.
  Parsed r("A<{ N + 1 }>", type_path);
  EXPECT_TRUE(r.complete()) << (r.ok ? "stopped at " + r.next() : r.parser.error().message);
}

// As with the trees, the style is part of the case, since it decides where the path ends.
struct StopCase {
  ParseFn parse;
  const char* src;
  const char* next;  // the first token the path leaves unread
};

class PathStopTest : public testing::TestWithParam<StopCase> {};

TEST_P(PathStopTest, EndsBeforeToken) {
  Parsed r(GetParam().src, GetParam().parse);
  // Leftover tokens are expected here, so only a refusal counts as failure at this point.
  ASSERT_TRUE(r.ok) << r.parser.error().message;
  EXPECT_EQ(r.next(), GetParam().next);
}

// A group is one token, so the call leaves `(x)` as a whole. For `a::b::{c}` and `a::*` the path
// must stop before the `::`, not after it, leaving both colons to whoever reads the use tree. A
// `<` joined to `=` opens no argument list, even in a type. After `Vec<Vec<u8>>=` the two lists
// take one `>` each, and the `=` remains for the caller.
INSTANTIATE_TEST_SUITE_P(Ends, PathStopTest,
                         testing::Values(StopCase{expr_path, "a < b", "<"},      // a comparison
                                         StopCase{expr_path, "a::b(x)", "(x)"},  // a call
                                         StopCase{expr_path, "a::b!(x)", "!"},   // a macro
                                         StopCase{mod_path, "a::b::{c}",
                                                  ":"},                    // a use tree's group
                                         StopCase{mod_path, "a::*", ":"},  // a use tree's glob
                                         StopCase{mod_path, "a<T>", "<"},  // no arguments
                                         StopCase{type_path, "u32 <= x", "<"},    // `x as u32 <= y`
                                         StopCase{type_path, "Vec<u8>= v", "="},  // `>=` split
                                         StopCase{type_path, "Vec<Vec<u8>>= v", "="}  // `>>=` split
                                         ));

// A source that must be refused in the given style, with the exact message and place expected.
struct RefusalCase {
  ParseFn parse;
  const char* src;
  const char* message;
  const char* at;  // the source the error span covers; "" = the call site
};

class PathRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(PathRefusalTest, RefusesAtToken) {
  const RefusalCase& tc = GetParam();
  Parsed r(tc.src, tc.parse);
  test::expect_refusal(r, tc.message, tc.at);
}

// The two uses of `<` are told apart by their messages. An argument list accepts `,` or `>` after
// a type, and `as` is no exception, whereas a leading `<T` accepts only `as` or `>` and must go on
// with `::` once closed. `a::<` asks just for `>` because an empty list is allowed. In `a::(b)`
// the error covers only the opening parenthesis, not the group.
INSTANTIATE_TEST_SUITE_P(
    Refusals, PathRefusalTest,
    testing::Values(
        RefusalCase{expr_path, "a::", "unexpected end of input, expected identifier", ""},
        RefusalCase{expr_path, "a::match", "expected identifier", "match"},
        RefusalCase{type_path, "a::(b)", "expected identifier", "("},
        RefusalCase{type_path, "a<T U>", "expected `,` or `>`", "U"},
        RefusalCase{type_path, "a<T", "unexpected end of input, expected `,` or `>`", ""},
        RefusalCase{expr_path, "a::<", "unexpected end of input, expected `>`", ""},
        RefusalCase{type_path, "a::b::<T as X>", "expected `,` or `>`", "as"},
        RefusalCase{type_path, "<T as>::x", "expected identifier", ">"},
        RefusalCase{type_path, "<T U>::x", "expected `>`", "U"},
        RefusalCase{type_path, "<T>x", "expected `::`", "x"},
        RefusalCase{type_path, "A<-x>", "expected literal", "x"},
        RefusalCase{type_path, "A<Item: >", "expected bound", ">"}));

// `>>` closes two lists, so each `>` is written alone; `::` stays joined.
TEST(PathTest, SplitsClosingAnglesAndJoinsColons) {
  Parsed r("a::Vec<Vec<u8>>", type_path);
  ASSERT_TRUE(r.complete());
  const TokenTable& t = r.table;
  // The tokens are `a`, `:`, `:`, `Vec`, `<`, `Vec`, `<`, `u8`, `>`, `>`, so the colons are 1 and
  // 2 and the closing angles are the last two, 8 and 9.
  TokenIndex colon = 1, first_gt = t.size() - 2, second_gt = t.size() - 1;
  // The angles are found by counting from the end, so their characters are checked before their
  // marks are trusted.
  ASSERT_TRUE(t.is_punct_char(first_gt, '>') && t.is_punct_char(second_gt, '>'));
  ASSERT_EQ(t.spacing(first_gt), Spacing::Joint);  // as the input has it
  EXPECT_EQ(r.parser.mark_of(first_gt), Mark::Kept);
  EXPECT_EQ(r.parser.mark_of(second_gt), Mark::Kept);
  EXPECT_EQ(r.parser.mark_of(colon), Mark::Joint);
  // The second colon ends the operator, so it is not tied to the name after it.
  EXPECT_EQ(r.parser.mark_of(colon + 1), Mark::Kept);
}

// `::` before a turbofish: `::` `<` is joined in the input, written `::` `<`.
TEST(PathTest, TurbofishColonsEndAlone) {
  Parsed r("f::<u8>", expr_path);
  ASSERT_TRUE(r.complete());
  // Token 2 is the second colon, which touches the `<` in the source. Without this joint spacing
  // the last check would pass even if the parser merely copied the input's spacing.
  ASSERT_EQ(r.table.spacing(2), Spacing::Joint);
  EXPECT_EQ(r.parser.mark_of(1), Mark::Joint);
  EXPECT_EQ(r.parser.mark_of(2), Mark::Kept);
}

// Peeking answers from the style as well as the token: `<T>` can open a qualified path in an
// expression but not a module path. A keyword such as `match` starts no path, yet its raw form
// `r#match` does, and so does `self`.
TEST(PathTest, PeeksPathStarts) {
  struct Case {
    const char* src;
    PathStyle style;
    bool starts;
  };
  for (const Case& tc : {Case{"a", PathStyle::Mod, true}, Case{"::a", PathStyle::Mod, true},
                         Case{"self", PathStyle::Mod, true}, Case{"r#match", PathStyle::Mod, true},
                         Case{"<T>::a", PathStyle::Expr, true}, Case{"<T>", PathStyle::Mod, false},
                         Case{"match", PathStyle::Expr, false}, Case{"_", PathStyle::Type, false},
                         Case{"1", PathStyle::Type, false}}) {
    Parsed r(tc.src, [](Parser&, Cursor&) { return true; });
    EXPECT_EQ(peek_path(r.parser, r.cursor, tc.style), tc.starts) << tc.src;
  }
}

}  // namespace
}  // namespace tovrel
