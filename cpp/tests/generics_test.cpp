// Generic parameter lists as the signature's writer reads them, the `for<>`
// binder, where clauses, and the tokens they leave unwritten.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "grammar_cases.h"
#include "support/parsed_source.h"
#include "syntax/generics.h"

namespace tovrel {
namespace {

// Fits `parse_generic_params` to the two-argument shape of `ParseFn`. The null list means that
// nothing is recorded, so tests that go through here judge the tree, the marks or the error.
// `where_clause` does the same for `parse_where_clause`.
bool generic_params(Parser& p, Cursor& c) {
  return parse_generic_params(p, c, nullptr);
}
bool where_clause(Parser& p, Cursor& c) {
  return parse_where_clause(p, c, nullptr);
}

using Parsed = test::ParsedSource;
using test::ParseFn;

// One parameter as GenericParamList records it: kind, source, comma.
struct ParamView {
  GenericParam::Kind kind;
  std::string source;
  // True for a trailing comma too: the single parameter of `<T,>` has it set.
  bool comma;
  // Needed by `EXPECT_EQ` on whole vectors of views, which compares them element by element.
  friend bool operator==(const ParamView& a, const ParamView& b) {
    return a.kind == b.kind && a.source == b.source && a.comma == b.comma;
  }
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the namespace of `ParamView`.
void PrintTo(const ParamView& v, std::ostream* os) {
  *os << static_cast<int>(v.kind) << " `" << v.source << "`" << (v.comma ? " ," : "");
}

constexpr GenericParam::Kind kLifetime = GenericParam::Kind::Lifetime;
constexpr GenericParam::Kind kType = GenericParam::Kind::Type;
constexpr GenericParam::Kind kConst = GenericParam::Kind::Const;

struct ListCase {
  const char* src;
  std::vector<ParamView> params;
};

class GenericParamListTest : public testing::TestWithParam<ListCase> {};

TEST_P(GenericParamListTest, RecordsKindsRangesAndCommas) {
  GenericParamList list;
  // The parse function given here takes nothing and succeeds, which leaves the cursor on the first
  // token. The test can then make the real call itself and pass a list to be filled.
  Parsed r(GetParam().src, [](Parser&, Cursor&) { return true; });
  ASSERT_TRUE(parse_generic_params(r.parser, r.cursor, &list)) << r.parser.error().message;
  ASSERT_TRUE(r.cursor.at_end()) << r.next();
  EXPECT_TRUE(r.table.is_punct_char(list.lt, '<'));
  // Each row is a list and nothing more, so its closing `>` has to be the last token. An inner `>`
  // taken for the end would show up here and in the cursor check above.
  EXPECT_EQ(list.gt, r.table.size() - 1);
  std::vector<ParamView> got;
  for (const GenericParam& g : list.params) {
    // `comma` is `kNoToken` when none follows, so it must be tested before it is used as an index
    // into the table.
    if (g.comma != kNoToken) {
      EXPECT_TRUE(r.table.is_punct_char(g.comma, ','));
    }
    // `[begin, end)` leaves out the comma but takes in the parameter's attributes, bounds and
    // default.
    got.push_back({g.kind, r.source(g.begin, g.end), g.comma != kNoToken});
  }
  EXPECT_EQ(got, GetParam().params);
}

// The closing `>` has to be told from those of nested arguments. In `U = Vec<Vec<u8>>>` the first
// two close the two `Vec`s and the third ends the list, so the source recorded is `U =
// Vec<Vec<u8>>`. In `T: Tr<X>= Y` the `>` closes `Tr<X>` and the `=` starts the default, though
// the two stand together like a `>=`.
INSTANTIATE_TEST_SUITE_P(
    Lists, GenericParamListTest,
    testing::Values(ListCase{"<>", {}},
                    ListCase{"<'a, 'b: 'a + 'c, T: A + B = u8, const N: usize = 3>",
                             {{kLifetime, "'a", true},
                              {kLifetime, "'b: 'a + 'c", true},
                              {kType, "T: A + B = u8", true},
                              {kConst, "const N: usize = 3", false}}},
                    ListCase{"<T,>", {{kType, "T", true}}},
                    // A lifetime after a type parameter: refused by the language, taken
                    // here so that the writer can move it to the front.
                    ListCase{"<T, 'a>", {{kType, "T", true}, {kLifetime, "'a", false}}},
                    ListCase{"<const N: u8, 'a,>",
                             {{kConst, "const N: u8", true}, {kLifetime, "'a", true}}},
                    ListCase{"<#[cfg(x)] T, #[a] 'a: 'b, #[b] const N: u8 = { 1 }>",
                             {{kType, "#[cfg(x)] T", true},
                              {kLifetime, "#[a] 'a: 'b", true},
                              {kConst, "#[b] const N: u8 = { 1 }", false}}},
                    ListCase{"<T: Tr<X>= Y, U = Vec<Vec<u8>>>",
                             {{kType, "T: Tr<X>= Y", true}, {kType, "U = Vec<Vec<u8>>", false}}},
                    ListCase{"<const N: i32 = -1, const M: bool = true, const K: u8 = X>",
                             {{kConst, "const N: i32 = -1", true},
                              {kConst, "const M: bool = true", true},
                              {kConst, "const K: u8 = X", false}}}));

// Generics are optional, so a missing `<` is a success that takes no token; `lt` left at
// `kNoToken` is how a caller can tell.
TEST(GenericsTest, NothingWithoutAngle) {
  GenericParamList list;
  Parsed r("(x: T)", [](Parser&, Cursor&) { return true; });
  ASSERT_TRUE(parse_generic_params(r.parser, r.cursor, &list));
  EXPECT_EQ(list.lt, kNoToken);
  EXPECT_EQ(r.cursor.pos(), 0u);
}

TEST(GenericsTest, BuildsParamTree) {
  Parsed r("<'a: 'b, T: ?Sized + for<'c> Fn(&'c u8) = X, const N: usize>", generic_params);
  ASSERT_TRUE(r.complete()) << r.failure();
  // `'a` prints as `' a` because the quote and the name are separate tokens. The `?` belongs to
  // the bound on `Sized`, and `for<'c>` sits inside the bound on `Fn` with a `GenericParams` of
  // its own.
  EXPECT_EQ(r.tree(),
            "GenericParams(< LifetimeParam(Lifetime(' a) : Lifetime(' b)) , TypeParam(T : "
            "TraitBound(? Path(PathSegment(Sized))) + TraitBound(ForBinder(for GenericParams(< "
            "LifetimeParam(Lifetime(' c)) >)) Path(PathSegment(Fn ParenthesizedArgs((TypeRef(& "
            "Lifetime(' c) TypePath(Path(PathSegment(u8)))) ))))) = "
            "TypePath(Path(PathSegment(X)))) , ConstParam(const N : "
            "TypePath(Path(PathSegment(usize)))) >)");
}

// A `:` with no bound after it means nothing and is not written back; one
// with a bound is.
TEST(GenericsTest, DropsColonWithoutBound) {
  Parsed r("<T:, 'a:, U: Copy, 'b: 'a, V: = u8>", generic_params);
  ASSERT_TRUE(r.complete()) << r.failure();
  std::vector<Mark> colons;
  for (TokenIndex i = 0; i < r.table.size(); ++i) {
    if (r.table.is_punct_char(i, ':')) colons.push_back(r.parser.mark_of(i));
  }
  // One mark for each colon, in source order: `T:`, `'a:`, `U: Copy`, `'b: 'a`, `V: = u8`. The
  // last is dropped because a default follows it directly, with no bound between.
  EXPECT_EQ(colons, (std::vector<Mark>{Mark::Dropped, Mark::Dropped, Mark::Kept, Mark::Kept,
                                       Mark::Dropped}));
}

TEST(GenericsTest, ParsesForBinder) {
  Parsed r("for<'a, 'b> x", parse_for_binder);
  // `ok` is checked and not `complete()`, since the `x` after the binder is meant to be left over.
  ASSERT_TRUE(r.ok) << r.failure();
  EXPECT_EQ(r.next(), "x");
  EXPECT_EQ(r.tree(),
            "ForBinder(for GenericParams(< LifetimeParam(Lifetime(' a)) , "
            "LifetimeParam(Lifetime(' b)) >))");
  Parsed loop("for x in y", parse_for_binder);  // not a binder: nothing taken
  ASSERT_TRUE(loop.ok);
  EXPECT_EQ(loop.cursor.pos(), 0u);
}

struct WhereCase {
  const char* src;
  const char* predicates;  // the source of [begin, end)
  const char* next;        // the first token after the clause
};

class WhereClauseTest : public testing::TestWithParam<WhereCase> {};

TEST_P(WhereClauseTest, EndsWhereTheItemGoesOn) {
  WhereClause w;
  Parsed r(GetParam().src, [](Parser&, Cursor&) { return true; });
  ASSERT_TRUE(parse_where_clause(r.parser, r.cursor, &w)) << r.parser.error().message;
  // The range keeps a trailing comma, as the first row shows, so code that adds a predicate after
  // it has to look for one.
  EXPECT_EQ(r.source(w.begin, w.end), GetParam().predicates);
  EXPECT_EQ(r.next(), GetParam().next);
  EXPECT_FALSE(w.empty);
  EXPECT_EQ(r.parser.mark_of(w.where), Mark::Kept);
}

// A clause ends at a `{}` group, a `;` or a `=` that stands outside nested parts. The `=` in
// `Iterator<Item = u8>` is inside angle brackets and doesn't end it, while the one before `X`
// does; likewise the `;` of `[T; 2]` is inside a group. A bound list may be empty (`T:,`) or end
// in `+` (`U: A +`).
INSTANTIATE_TEST_SUITE_P(
    Clauses, WhereClauseTest,
    testing::Values(WhereCase{"where 'a: 'b + 'c, T: A + B, for<'a> F: Fn(&'a T), {}",
                              "'a: 'b + 'c, T: A + B, for<'a> F: Fn(&'a T),", "{}"},
                    WhereCase{"where T: Copy;", "T: Copy", ";"},
                    WhereCase{"where T: Iterator<Item = u8> = X;", "T: Iterator<Item = u8>", "="},
                    WhereCase{"where <T as X>::Y: Z, [T; 2]: Copy, &'a T: Send, (T,): Tr {}",
                              "<T as X>::Y: Z, [T; 2]: Copy, &'a T: Send, (T,): Tr", "{}"},
                    WhereCase{"where T:, U: A + {}", "T:, U: A +", "{}"}));

TEST(GenericsTest, BuildsWhereTree) {
  Parsed r("where 'a: 'b, for<'c> F: Fn(&'c T)", where_clause);
  ASSERT_TRUE(r.complete()) << r.failure();
  // The `for<'c>` here stands before the bounded type, so its binder is a child of the predicate
  // and not of the `Fn` bound.
  EXPECT_EQ(r.tree(),
            "WhereClause(where WherePredicate(Lifetime(' a) : Lifetime(' b)) , "
            "WherePredicate(ForBinder(for GenericParams(< LifetimeParam(Lifetime(' c)) >)) "
            "TypePath(Path(PathSegment(F))) : TraitBound(Path(PathSegment(Fn "
            "ParenthesizedArgs((TypeRef(& Lifetime(' c) TypePath(Path(PathSegment(T)))) )))))))");
}

// `where` with no predicate means nothing and is not written back.
TEST(GenericsTest, DropsEmptyWhere) {
  for (const char* src : {"where {}", "where", "where ;"}) {
    WhereClause w;
    Parsed r(src, [](Parser&, Cursor&) { return true; });
    ASSERT_TRUE(parse_where_clause(r.parser, r.cursor, &w)) << src;
    EXPECT_TRUE(w.empty) << src;
    // The position of `where` is recorded even for an empty clause; the mark, not a missing index,
    // says that it isn't written.
    EXPECT_EQ(w.where, 0u) << src;
    EXPECT_EQ(r.parser.mark_of(0), Mark::Dropped) << src;
  }
}

// Differs from `test::RefusalCase` in `grammar_cases.h` by carrying the parse function, so that
// one suite covers both parameter lists and where clauses.
struct RefusalCase {
  ParseFn parse;
  const char* src;
  const char* message;
  const char* at;  // the source the error span covers; "" = the call site
};

class GenericsRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(GenericsRefusalTest, RefusesAtToken) {
  const RefusalCase& tc = GetParam();
  Parsed r(tc.src, tc.parse);
  test::expect_refusal(r, tc.message, tc.at);
}

// The token refused shows how far the parse got. A lifetime takes lifetimes as bounds, so in `<'a:
// T>` the bound list is already over at `T` and a `,` or `>` is due. In `where T: 'a +, U Copy`
// the trailing `+` is accepted, and the error comes from the second predicate, which lacks its
// `:`.
INSTANTIATE_TEST_SUITE_P(
    Refusals, GenericsRefusalTest,
    testing::Values(
        RefusalCase{generic_params, "<T U>", "expected `,` or `>`", "U"},
        RefusalCase{generic_params, "<T", "unexpected end of input, expected `,` or `>`", ""},
        RefusalCase{generic_params, "<1>", "expected generic parameter", "1"},
        RefusalCase{generic_params, "<match>", "expected generic parameter", "match"},
        RefusalCase{generic_params, "<const 1: u8>", "expected identifier", "1"},
        RefusalCase{generic_params, "<const N>", "expected `:`", ">"},
        RefusalCase{generic_params, "<const N: u8 = >", "expected constant", ">"},
        RefusalCase{generic_params, "<T = >", "expected type", ">"},
        RefusalCase{generic_params, "<'a: T>", "expected `,` or `>`", "T"},
        RefusalCase{generic_params, "<T: ?>", "expected trait bound", ">"},
        RefusalCase{where_clause, "where T", "unexpected end of input, expected `:`", ""},
        RefusalCase{where_clause, "where 'a 'b", "expected `:`", "'b"},
        RefusalCase{where_clause, "where T: 'a +, U Copy", "expected `:`", "Copy"}));

}  // namespace
}  // namespace tovrel
