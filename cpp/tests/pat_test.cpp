// Patterns: every form, where alternatives and ranges bind, refusals, and
// how split operators and macro fragments are marked for writing back.
#include <gtest/gtest.h>

#include <string>

#include "grammar_cases.h"
#include "support/parsed_source.h"
#include "syntax/pat.h"

namespace tovrel {
namespace {

using Parsed = test::ParsedSource;
using test::ParseFn;
using test::RefusalCase;
using test::TreeCase;

// The fixture is empty because it only carries the parameter type: each TreeCase listed below runs
// as a test of its own, so one wrong tree does not hide the rest.
class PatternTreeTest : public testing::TestWithParam<TreeCase> {};

// Completeness is asserted before the trees are compared, since a parse that was refused or
// stopped early would only add a confusing tree mismatch to the real failure.
TEST_P(PatternTreeTest, ParsesToTree) {
  Parsed r(GetParam().src, parse_pattern);
  ASSERT_TRUE(r.complete()) << r.failure();
  EXPECT_EQ(r.tree(), GetParam().tree);
}

// A tree shows each punctuation character as its own token, so `..=` reads `. . =`, and a group's
// delimiters stand inside its node: `()` gives `PatTuple(( ))`, the outer pair being the node's
// and the inner one the source's. Several rows differ by one token. `(a)` is a PatParen and `(a,)`
// a tuple, while `(..)` is a tuple without any comma. In `[.., 1..]` the bare dots are a rest
// pattern, but after `1` they form a range with no end.
INSTANTIATE_TEST_SUITE_P(
    Forms, PatternTreeTest,
    testing::Values(
        TreeCase{"ref mut x", "PatIdent(ref mut x)"},
        TreeCase{"mut x @ Some(_)",
                 "PatIdent(mut x @ PatTupleStruct(Path(PathSegment(Some)) (PatWild(_) )))"},
        TreeCase{"r#match", "PatIdent(r#match)"}, TreeCase{"-1", "PatLiteral(- 1)"},
        TreeCase{"1..=5", "PatRange(PatLiteral(1) . . = PatLiteral(5))"},
        TreeCase{"'a'..'z'", "PatRange(PatLiteral('a') . . PatLiteral('z'))"},
        TreeCase{"1..", "PatRange(PatLiteral(1) . .)"},
        TreeCase{"..=5", "PatRange(. . = PatLiteral(5))"},
        TreeCase{"1...5", "PatRange(PatLiteral(1) . . . PatLiteral(5))"},
        TreeCase{"-1..=-5", "PatRange(PatLiteral(- 1) . . = PatLiteral(- 5))"},
        TreeCase{"A::B..=C::D",
                 "PatRange(PatPath(Path(PathSegment(A) : : PathSegment(B))) . . = "
                 "PatPath(Path(PathSegment(C) : : PathSegment(D))))"},
        TreeCase{"<T as Tr>::C..=5",
                 "PatRange(PatPath(Path(QualifiedPath(< TypePath(Path(PathSegment(T))) as "
                 "Path(PathSegment(Tr)) >) : : PathSegment(C))) . . = PatLiteral(5))"},
        TreeCase{"x @ 1..=5", "PatIdent(x @ PatRange(PatLiteral(1) . . = PatLiteral(5)))"},
        TreeCase{"&&mut x", "PatRef(& PatRef(& mut PatIdent(x)))"},
        TreeCase{"&(1..=5)", "PatRef(& PatParen((PatRange(PatLiteral(1) . . = PatLiteral(5)) )))"},
        TreeCase{"box x", "PatBox(box PatIdent(x))"}, TreeCase{"()", "PatTuple(( ))"},
        TreeCase{"(a)", "PatParen((PatIdent(a) ))"}, TreeCase{"(a,)", "PatTuple((PatIdent(a) , ))"},
        TreeCase{"(..)", "PatTuple((PatRest(. .) ))"},
        TreeCase{"[a, b @ .., c]",
                 "PatSlice([ PatIdent(a) , PatIdent(b @ PatRest(. .)) , PatIdent(c) ])"},
        TreeCase{"[.., 1..]", "PatSlice([ PatRest(. .) , PatRange(PatLiteral(1) . .) ])"},
        TreeCase{"S { a, ref b, c: p, .. }",
                 "PatStruct(Path(PathSegment(S)) { PatField(PatIdent(a)) , "
                 "PatField(PatIdent(ref b)) , PatField(c : PatIdent(p)) , PatRest(. .) })"},
        TreeCase{"S { #[cfg(x)] a, box mut b, 0: c, }",
                 "PatStruct(Path(PathSegment(S)) { PatField(Attribute(# [ "
                 "Path(PathSegment(cfg)) (x ) ]) PatIdent(a)) , PatField(PatBox(box PatIdent(mut "
                 "b))) , PatField(0 : PatIdent(c)) , })"},
        TreeCase{"a::S(a, ..)",
                 "PatTupleStruct(Path(PathSegment(a) : : PathSegment(S)) (PatIdent(a) , PatRest(. "
                 ".) ))"},
        TreeCase{"Foo::<u8>(x)",
                 "PatTupleStruct(Path(PathSegment(Foo : : GenericArgs(< "
                 "TypePath(Path(PathSegment(u8))) >))) (PatIdent(x) ))"},
        TreeCase{"Self::C", "PatPath(Path(PathSegment(Self) : : PathSegment(C)))"},
        TreeCase{"m!(a b)", "PatMacro(Path(PathSegment(m)) ! (a b ))"},
        TreeCase{"| a | b", "PatOr(| PatIdent(a) | PatIdent(b))"},
        TreeCase{"(a | b, [c | d])",
                 "PatTuple((PatOr(PatIdent(a) | PatIdent(b)) , PatSlice([ PatOr(PatIdent(c) | "
                 "PatIdent(d)) ]) ))"},
        TreeCase{"Some(| a | b)",
                 "PatTupleStruct(Path(PathSegment(Some)) (PatOr(| PatIdent(a) | PatIdent(b)) ))"},
        TreeCase{"S { a: A | B }",
                 "PatStruct(Path(PathSegment(S)) { PatField(a : PatOr(PatIdent(A) | "
                 "PatIdent(B))) })"}));

// Forms whose trees the block parser shapes, and literal kinds.
TEST(PatternTest, AcceptsForms) {
  // Only acceptance is checked here. `1.5` must be one literal and not the start of a range, and
  // `..` must be taken on its own, outside a tuple or slice.
  for (const char* src : {"const { 1 + 2 }", "\"s\"", "b'a'", "b\"x\"", "true", "1.5", "_", ".."}) {
    Parsed r(src, parse_pattern);
    EXPECT_TRUE(r.complete()) << src << ": " << r.failure();
  }
}

// Parameters take no top-level alternatives; a closure's `|x| x | y` must
// stop after `x`.
TEST(PatternTest, NoTopAlternativesStopsAtBar) {
  // The full pattern parser would take both names as one PatOr.
  Parsed r("a | b", parse_pattern_no_top_alt);
  // The check is on `ok`, not on `complete()`, because tokens are meant to be left over.
  ASSERT_TRUE(r.ok) << r.failure();
  EXPECT_EQ(r.next(), "|");
  EXPECT_EQ(r.tree(), "PatIdent(a)");
}

// One source and the place where its pattern must end; what follows belongs to the caller.
struct StopCase {
  const char* src;
  const char* next;  // the first token the pattern leaves unread
};

class PatternStopTest : public testing::TestWithParam<StopCase> {};

// Stopping is a success here: the pattern must leave the following token unread instead of
// refusing it.
TEST_P(PatternStopTest, EndsBeforeToken) {
  Parsed r(GetParam().src, parse_pattern);
  ASSERT_TRUE(r.ok) << r.failure();
  EXPECT_EQ(r.next(), GetParam().next);
}

// Punctuation is read one character at a time, so `||` and `|=` both begin with a bar that looks
// like an alternative's. The parser has to see what is joined to it: taking the bar of `a |= b`
// would demand a pattern at `=` and refuse valid input. In `A | B => 1` the single bar is taken,
// and the pattern ends at the `=` of the arrow.
INSTANTIATE_TEST_SUITE_P(Ends, PatternStopTest,
                         testing::Values(StopCase{"a || b", "|"},     // not an alternative
                                         StopCase{"a |= b", "|"},     // nor this
                                         StopCase{"x: u8", ":"},      // a parameter's type
                                         StopCase{"x = 1", "="},      // a `let`
                                         StopCase{"x in v", "in"},    // a `for`
                                         StopCase{"A | B => 1", "="}  // an arm
                                         ));

class PatternRefusalTest : public testing::TestWithParam<RefusalCase> {};

// The message and the place are both compared, because a right message on the wrong token would
// still mislead the user.
TEST_P(PatternRefusalTest, RefusesAtToken) {
  const RefusalCase& tc = GetParam();
  Parsed r(tc.src, parse_pattern);
  test::expect_refusal(r, tc.message, tc.at);
}

// Input that runs out at the top level has no token to blame, so its place is empty; inside a
// group the closing delimiter is named, as `}` is for `S { a: }`. A prefix commits the parser:
// after `-` only a literal will do, so `-x` is refused at `x`. `&1..=5` could mean `(&1)..=5` or
// `&(1..=5)` and is refused at the first dot, while the parenthesised form is accepted among the
// trees above.
INSTANTIATE_TEST_SUITE_P(
    Refusals, PatternRefusalTest,
    testing::Values(
        RefusalCase{"", "unexpected end of input, expected pattern", ""},
        RefusalCase{"+", "expected pattern", "+"},
        RefusalCase{"match", "expected pattern", "match"},
        RefusalCase{"ref 1", "expected identifier", "1"},
        RefusalCase{"mut", "unexpected end of input, expected identifier", ""},
        RefusalCase{"-x", "expected literal", "x"},
        RefusalCase{"1..=", "unexpected end of input, expected range end", ""},
        RefusalCase{"..=_", "expected range end", "_"},
        RefusalCase{"x @", "unexpected end of input, expected pattern", ""},
        RefusalCase{"a |", "unexpected end of input, expected pattern", ""},
        RefusalCase{"(a, +)", "expected pattern", "+"},
        RefusalCase{"S { a: }", "unexpected end of input, expected pattern", "}"},
        RefusalCase{"&1..=5", "the range pattern here has ambiguous interpretation", "."},
        RefusalCase{"box a..", "the range pattern here has ambiguous interpretation", "."}));

// Extra tokens inside a group do not make the parse fail: it returns success and the parser keeps
// the error aside, so a caller that looks only at `ok` would miss it.
TEST(PatternTest, RecordsLeftoverInGroup) {
  struct Case {
    const char* src;
    const char* message;
    const char* at;
  };
  // In the struct row the comma is the leftover, not `a`: nothing may follow `..` there, not even
  // a separator.
  for (const Case& tc : {Case{"(a b)", "unexpected token, expected `)`", "b"},
                         Case{"S { .., a }", "unexpected token, expected `}`", ","},
                         Case{"[a b]", "unexpected token, expected `]`", "b"}}) {
    Parsed r(tc.src, parse_pattern);
    ASSERT_TRUE(r.ok) << tc.src << ": " << r.failure();
    std::optional<ParseError> e = r.parser.leftover_error();
    ASSERT_TRUE(e) << tc.src;
    EXPECT_EQ(e->message, tc.message);
    // Only the start of the error's span is compared with the source.
    EXPECT_EQ(r.covered(e->start), tc.at);
  }
}

std::string repeat(const char* s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Nesting beyond the parser's depth is refused, never recursed on.
TEST(PatternTest, RefusesDeepNesting) {
  // Twice the limit puts every shape well past it, wherever exactly the parser draws the line.
  constexpr int kDeep = 2 * kMaxNesting;
  // The `&` and `x @` shapes nest without any delimiters, so a limit that counted only open groups
  // would miss them. The other two close every group they open, which leaves depth as the only
  // thing wrong with them.
  for (const std::string& src :
       {repeat("&", kDeep) + "x", repeat("(", kDeep) + "x" + repeat(")", kDeep),
        repeat("x @ ", kDeep) + "y", repeat("S { a: ", kDeep) + "y" + repeat(" }", kDeep)}) {
    Parsed r(src.c_str(), parse_pattern);
    // The source is cut to 20 characters because the whole of it would flood the log.
    ASSERT_FALSE(r.ok) << src.substr(0, 20);
    EXPECT_EQ(r.parser.error().message, "nesting too deep for this macro");
  }
}

// `&&x` is two reference patterns: each `&` is written alone, though the
// input joins them.
TEST(PatternTest, SplitsDoubleAmpersand) {
  Parsed r("&&x", parse_pattern);
  ASSERT_TRUE(r.complete());
  // This checks the premise: if the two characters were not joined in the input, finding them
  // written apart would prove nothing.
  ASSERT_EQ(r.table.spacing(0), Spacing::Joint);
  EXPECT_EQ(r.parser.mark_of(0), Mark::Kept);
  EXPECT_EQ(r.parser.mark_of(1), Mark::Kept);
}

TEST(PatternTest, JoinsRangeOperatorAndKeepsMacroVerbatim) {
  // The tokens are `1`, `.`, `.`, `=`, `5`, numbered 0 to 4. A joint mark ties a character to the
  // next one, so the two dots carry it and the `=` that ends the operator does not.
  Parsed range("1..=5", parse_pattern);
  ASSERT_TRUE(range.complete());
  EXPECT_EQ(range.parser.mark_of(1), Mark::Joint);
  EXPECT_EQ(range.parser.mark_of(2), Mark::Joint);
  EXPECT_EQ(range.parser.mark_of(3), Mark::Kept);

  Parsed mac("m![a, b]", parse_pattern);
  ASSERT_TRUE(mac.complete());
  // Index 2 is the bracket group, after `m` and `!`; the check keeps the mark below from being
  // read off another token.
  ASSERT_TRUE(mac.table.is_group(2));
  EXPECT_EQ(mac.parser.mark_of(2), Mark::Verbatim);
}

// A pattern substituted by a declarative macro arrives in an invisible group
// and stays one pattern: behind `&` alternatives and ranges are written back
// in parentheses so that they read the same.
TEST(PatternTest, KeepsMacroFragmentWhole) {
  struct Case {
    const char* src;
    Mark mark;
  };
  // Without parentheses `&a | b` would read as `(&a) | b`, and `&1..=5` would be refused as
  // ambiguous. `&Some(x)` reads the same either way, so its group needs none. The characters
  // U+27E6 and U+27E7 stand for the invisible delimiters.
  for (const Case& tc :
       {Case{"&\u27e6a | b\u27e7", Mark::Parenthesize},
        Case{"&\u27e61..=5\u27e7", Mark::Parenthesize}, Case{"&\u27e6Some(x)\u27e7", Mark::Kept}}) {
    Parsed r(tc.src, parse_pattern);
    ASSERT_TRUE(r.complete()) << tc.src << ": " << r.failure();
    // Token 0 is the `&`, so the group has to be token 1.
    ASSERT_TRUE(r.table.is_invisible(1)) << tc.src;
    EXPECT_EQ(r.parser.mark_of(1), tc.mark) << tc.src;
  }
  // Elsewhere the parse reads through the group: `$lo..=$hi`.
  Parsed range("\u27e61\u27e7..=\u27e6-5\u27e7", parse_pattern);
  ASSERT_TRUE(range.complete()) << range.failure();
  // The tree is the one that plain `1..=-5` would give, with no trace of the two groups.
  EXPECT_EQ(range.tree(), "PatRange(PatLiteral(1) . . = PatLiteral(- 5))");
}

}  // namespace
}  // namespace tovrel
