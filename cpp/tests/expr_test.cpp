// Expressions: how operators group (precedence, associativity, unary against
// binary, ranges, casts, postfix chains), the struct-literal restriction of
// `if`/`while`/`match`/`for` heads, macro fragments, the marks of split
// operators, refusals, and input far longer or deeper than real code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "body_parse.h"
#include "grammar_cases.h"
#include "syntax/expr.h"

namespace tovrel {
namespace {

using test::ParsedBody;
using test::RefusalCase;
using test::TreeCase;

// Parses short source strings with the expression grammar and compares the printed tree, the marks
// left for writing tokens back, or the error with the expected values of a row. Tree rows share
// one fixture and are split into suites by topic; fragments, joint operators and refusals have
// fixtures of their own because they check more than the tree. The single tests at the end cover
// error ranges, very long and very deep input, and the two other entry points, parse_block_expr
// and peek_expr.
class ExprTreeTest : public testing::TestWithParam<TreeCase> {};

TEST_P(ExprTreeTest, GroupsAsTheCompilerDoes) {
  ParsedBody r(GetParam().src, parse_expr);
  // This has to stop the test: the tree of a failed or partial parse would only add a confusing
  // second mismatch.
  ASSERT_TRUE(r.complete()) << GetParam().src << ": " << r.failure();
  // A tree lists an operator's characters one by one, so `<<` appears as `< <`, and a plain name
  // or literal stands without its wrapper nodes.
  EXPECT_EQ(r.brief_tree(), GetParam().tree);
}

// In `a << b + c >> d` the sum binds first and the shifts then group from the left, giving `(a <<
// (b + c)) >> d`. A cast binds tighter than `*` but looser than a prefix operator, so `-x as u8`
// casts `-x`. In `a & &b && c` the same character serves as a binary operator, a reference and
// half of `&&`, depending on whether an operand or an operator is due. `&raw` without `const` or
// `mut` borrows a variable named `raw`.
INSTANTIATE_TEST_SUITE_P(
    Operators, ExprTreeTest,
    testing::Values(
        TreeCase{"a + b * c", "ExprBinary(a + ExprBinary(b * c))"},
        TreeCase{"a - b - c", "ExprBinary(ExprBinary(a - b) - c)"},
        TreeCase{"a = b = c", "ExprAssign(a = ExprAssign(b = c))"},
        TreeCase{"a += b -= c", "ExprCompoundAssign(a + = ExprCompoundAssign(b - = c))"},
        TreeCase{"a | b ^ c & d", "ExprBinary(a | ExprBinary(b ^ ExprBinary(c & d)))"},
        TreeCase{"a << b + c >> d", "ExprBinary(ExprBinary(a < < ExprBinary(b + c)) > > d)"},
        TreeCase{"1 << 2 < 3", "ExprBinary(ExprBinary(1 < < 2) < 3)"},
        TreeCase{"a && b || c && d == e",
                 "ExprBinary(ExprBinary(a & & b) | | ExprBinary(c & & ExprBinary(d = = e)))"},
        TreeCase{"a < b && c > d", "ExprBinary(ExprBinary(a < b) & & ExprBinary(c > d))"},
        TreeCase{"a || b = c", "ExprAssign(ExprBinary(a | | b) = c)"},
        TreeCase{"a * -b - -c", "ExprBinary(ExprBinary(a * ExprUnary(- b)) - ExprUnary(- c))"},
        TreeCase{"!a.b()?", "ExprUnary(! ExprTry(ExprMethodCall(a . b ( )) ?))"},
        TreeCase{"&&x", "ExprRef(& ExprRef(& x))"},
        TreeCase{"a & &b && c", "ExprBinary(ExprBinary(a & ExprRef(& b)) & & c)"},
        TreeCase{"&mut *x", "ExprRef(& mut ExprUnary(* x))"},
        TreeCase{"&raw const x", "ExprRawRef(& raw const x)"},
        TreeCase{"&raw mut x", "ExprRawRef(& raw mut x)"}, TreeCase{"&raw", "ExprRef(& raw)"},
        TreeCase{"-x as u8 as u16",
                 "ExprCast(ExprCast(ExprUnary(- x) as TypePath(u8)) as TypePath(u16))"},
        TreeCase{"x * y as u8 - 1", "ExprBinary(ExprBinary(x * ExprCast(y as TypePath(u8))) - 1)"},
        TreeCase{"&x as *const T", "ExprCast(ExprRef(& x) as TypePtr(* const TypePath(T)))"},
        TreeCase{"x as u8 >> 2", "ExprBinary(ExprCast(x as TypePath(u8)) > > 2)"}));

// A range binds looser than `||` and tighter than `=`, so `x = a..b` assigns a range. An end is
// optional: in `f(a.., ..)` the comma and the closing parenthesis show that none follows. A prefix
// operator before `..` takes the whole range, which takes the sum in turn: `-..a + 1` is `-(..(a +
// 1))`, although `-a + 1` would negate `a` alone.
INSTANTIATE_TEST_SUITE_P(
    Ranges, ExprTreeTest,
    testing::Values(TreeCase{"a..b", "ExprRange(a . . b)"}, TreeCase{"a..", "ExprRange(a . .)"},
                    TreeCase{"..b", "ExprRange(. . b)"}, TreeCase{"..", "ExprRange(. .)"},
                    TreeCase{"..=b", "ExprRange(. . = b)"},
                    TreeCase{"a..=b", "ExprRange(a . . = b)"},
                    TreeCase{"a || b..c || d",
                             "ExprRange(ExprBinary(a | | b) . . ExprBinary(c | | d))"},
                    TreeCase{"..a && b", "ExprRange(. . ExprBinary(a & & b))"},
                    TreeCase{"x = a..b", "ExprAssign(x = ExprRange(a . . b))"},
                    TreeCase{"f(a.., ..)", "ExprCall(f (ExprRange(a . .) , ExprRange(. .) ))"},
                    TreeCase{"v[..n]", "ExprIndex(v [ ExprRange(. . n) ])"},
                    TreeCase{"&..a", "ExprRef(& ExprRange(. . a))"},
                    TreeCase{"-..a + 1", "ExprUnary(- ExprRange(. . ExprBinary(a + 1)))"}));

// The lexer reads the `0.1` of `x.0.1` as one float literal, yet it means two field accesses. The
// tree therefore has two nested ExprField nodes around a single `0.1` token, and `x.0.1.2` has
// three. With a space, `x.0 .1` arrives as separate tokens and each access shows its own index. A
// raw `r#await` is an ordinary field, not an await.
INSTANTIATE_TEST_SUITE_P(
    Postfix, ExprTreeTest,
    testing::Values(TreeCase{"a.b().c::<T>(1).d",
                             "ExprField(ExprMethodCall(ExprMethodCall(a . b ( )) . c : : "
                             "GenericArgs(< TypePath(T) >) (1 )) . d)"},
                    TreeCase{"x.0.1", "ExprField(ExprField(x . 0.1))"},
                    TreeCase{"x.0.1.2", "ExprField(ExprField(ExprField(x . 0.1)) . 2)"},
                    TreeCase{"x.0 .1", "ExprField(ExprField(x . 0) . 1)"},
                    TreeCase{"x.await?.y", "ExprField(ExprTry(ExprAwait(x . await) ?) . y)"},
                    TreeCase{"x.r#await", "ExprField(x . r#await)"},
                    TreeCase{"v[0][1]", "ExprIndex(ExprIndex(v [ 0 ]) [ 1 ])"},
                    TreeCase{"f(a)(b,)", "ExprCall(ExprCall(f (a )) (b , ))"},
                    TreeCase{"1.max(2)", "ExprMethodCall(1 . max (2 ))"},
                    TreeCase{"<T as Tr>::f()",
                             "ExprCall(QualifiedPath(< TypePath(T) as Tr >) : : f ( ))"}));

// The comma makes the tuple: `(1,)` is one, while `(1)` is a parenthesized value. The `..base` of
// a struct literal belongs to the literal and is not an ExprRange. `return` takes the whole sum
// after it, but may also stand without a value, as in `a || return`. In an expression `unsafe { *p
// } + const { 1 }` is an addition; at the start of a statement the first block would end it.
INSTANTIATE_TEST_SUITE_P(
    Primary, ExprTreeTest,
    testing::Values(
        TreeCase{"S { a, b: 1, ..base }",
                 "ExprStruct(S { FieldInit(a) , FieldInit(b : 1) , . . base })"},
        TreeCase{"S { 0: x, #[a] 1: y, }",
                 "ExprStruct(S { FieldInit(0 : x) , FieldInit(Attribute(# [ a ]) 1 : y) , })"},
        TreeCase{"(1,)", "ExprTuple((1 , ))"}, TreeCase{"(1)", "ExprParen((1 ))"},
        TreeCase{"()", "ExprTuple(( ))"}, TreeCase{"[1, 2,]", "ExprArray([ 1 , 2 , ])"},
        TreeCase{"[[0; 4]; N]", "ExprRepeat([ ExprRepeat([ 0 ; 4 ]) ; N ])"},
        TreeCase{"m!(1) + v![2]", "ExprBinary(ExprMacro(m ! (1 )) + ExprMacro(v ! [ 2 ]))"},
        TreeCase{"#[a] x + y", "ExprBinary(Attribute(# [ a ]) x + y)"},
        TreeCase{"return a + b", "ExprReturn(return ExprBinary(a + b))"},
        TreeCase{"break 'a x", "ExprBreak(break Lifetime(' a) x)"},
        TreeCase{"a || return", "ExprBinary(a | | ExprReturn(return))"},
        // `-=` cannot start a value: `break` has none.
        TreeCase{"break -= 1", "ExprCompoundAssign(ExprBreak(break) - = 1)"},
        TreeCase{"async move { x.await }",
                 "ExprAsync(async move Block({ StmtExpr(ExprAwait(x . await)) }))"},
        TreeCase{"unsafe { *p } + const { 1 }",
                 "ExprBinary(ExprUnsafe(unsafe Block({ StmtExpr(ExprUnary(* p)) })) + "
                 "ExprConst(const Block({ StmtExpr(1) })))"},
        TreeCase{"'a: { break 'a 1 }",
                 "ExprBlock(Label(' a :) Block({ StmtExpr(ExprBreak(break Lifetime(' a) 1)) }))"}));

// A closure's body reaches as far as an expression can, so `|| 1 = 2` has the assignment as its
// body and `|x| |y| x` nests the second closure in the first. An empty parameter list gives the
// same two pipes whether written `||` or `| |`. A declared return type requires a block body.
INSTANTIATE_TEST_SUITE_P(
    Closures, ExprTreeTest,
    testing::Values(
        TreeCase{"|a, b: u8| a + b",
                 "ExprClosure(| ClosureParam(PatIdent(a)) , ClosureParam(PatIdent(b) : "
                 "TypePath(u8)) | ExprBinary(a + b))"},
        TreeCase{"|| 1 = 2", "ExprClosure(| | ExprAssign(1 = 2))"},
        TreeCase{"move |&x| x", "ExprClosure(move | ClosureParam(PatRef(& PatIdent(x))) | x)"},
        TreeCase{"async move || x", "ExprClosure(async move | | x)"},
        TreeCase{"|x| |y| x",
                 "ExprClosure(| ClosureParam(PatIdent(x)) | "
                 "ExprClosure(| ClosureParam(PatIdent(y)) | x))"},
        TreeCase{"| | -> u8 { 1 }",
                 "ExprClosure(| | - > TypePath(u8) ExprBlock(Block({ StmtExpr(1) })))"},
        TreeCase{"for<'a> |x: &'a u8| x",
                 "ExprClosure(ForBinder(for GenericParams(< LifetimeParam(Lifetime(' a)) >)) | "
                 "ClosureParam(PatIdent(x) : TypeRef(& Lifetime(' a) TypePath(u8))) | x)"}));

// In the head of `if`, `while`, `match` and `for`, `path {` opens the body;
// parentheses, brackets and the body lift the restriction.
INSTANTIATE_TEST_SUITE_P(
    StructRestriction, ExprTreeTest,
    testing::Values(
        TreeCase{"if a {}", "ExprIf(if a Block({ }))"},
        TreeCase{"match S {}", "ExprMatch(match S { })"},
        TreeCase{"for x in S {}", "ExprFor(for PatIdent(x) in S Block({ }))"},
        TreeCase{"while a == b {}", "ExprWhile(while ExprBinary(a = = b) Block({ }))"},
        TreeCase{"for i in 0.. {}", "ExprFor(for PatIdent(i) in ExprRange(0 . .) Block({ }))"},
        TreeCase{"if (S {}) == f(T {}) {}",
                 "ExprIf(if ExprBinary(ExprParen((ExprStruct(S { }) )) = = ExprCall(f "
                 "(ExprStruct(T { }) ))) Block({ }))"},
        TreeCase{"match x { _ => S {} }",
                 "ExprMatch(match x { MatchArm(PatWild(_) = > ExprStruct(S { })) })"},
        TreeCase{"if let Some(x) = y && x > 0 && let z = w {}",
                 "ExprIf(if ExprBinary(ExprBinary(ExprLet(let PatTupleStruct(Some (PatIdent(x) "
                 ")) = y) & & ExprBinary(x > 0)) & & ExprLet(let PatIdent(z) = w)) Block({ }))"},
        TreeCase{"if a {} else if b {} else {}",
                 "ExprIf(if a Block({ }) else ExprIf(if b Block({ }) else Block({ })))"}));

// The comma after an arm is stored in that arm, and an arm without one may be the last or have a
// block body. `A` comes out as PatIdent since syntax alone cannot tell a constant from a new
// binding.
INSTANTIATE_TEST_SUITE_P(
    Match, ExprTreeTest,
    testing::Values(
        TreeCase{"match x { #[a] A | B if c => 1, _ => {} }",
                 "ExprMatch(match x { MatchArm(Attribute(# [ a ]) PatOr(PatIdent(A) | "
                 "PatIdent(B)) if c = > 1 ,) MatchArm(PatWild(_) = > ExprBlock(Block({ }))) })"},
        // A block body ends the arm: `(b)` is the next arm's pattern.
        TreeCase{"match x { A => {} (b) => 2 }",
                 "ExprMatch(match x { MatchArm(PatIdent(A) = > ExprBlock(Block({ }))) "
                 "MatchArm(PatParen((PatIdent(b) )) = > 2) })"},
        TreeCase{"match x { #![a] }", "ExprMatch(match x { Attribute(# ! [ a ]) })"}));

// A fragment (an invisible group) is one operand: it keeps its grouping, and
// is written back in parentheses when it holds more than one token tree.
struct FragmentCase {
  const char* src;
  const char* tree;
  // The source text of the groups marked for parentheses, with their invisible delimiters.
  std::vector<std::string> parenthesized;
};

class ExprFragmentTest : public testing::TestWithParam<FragmentCase> {};

TEST_P(ExprFragmentTest, KeepsGrouping) {
  const FragmentCase& tc = GetParam();
  ParsedBody r(tc.src, parse_expr);
  ASSERT_TRUE(r.complete()) << tc.src << ": " << r.failure();
  EXPECT_EQ(r.brief_tree(), tc.tree);
  // The tree alone is not enough, because the invisible delimiters are lost when the tokens are
  // written back. With a = 1 and b = 2, `⟦a + b⟧ * 2` is 6, but written as `a + b * 2` it would be
  // 5.
  EXPECT_EQ(r.marked(Mark::Parenthesize), tc.parenthesized);
}

// For a doubly wrapped sum the inner group alone is marked, so one pair of parentheses is written.
// A group that holds just a path stays unmarked even with several tokens: `(a::b) { x }` would no
// longer be a struct literal. An empty group counts for nothing, and the operand after it is used.
INSTANTIATE_TEST_SUITE_P(
    Fragments, ExprFragmentTest,
    testing::Values(FragmentCase{"⟦a + b⟧ * 2", "ExprBinary(ExprBinary(a + b) * 2)", {"⟦a + b⟧"}},
                    FragmentCase{"2 * ⟦-1⟧.abs()",
                                 "ExprBinary(2 * ExprMethodCall(ExprUnary(- 1) . abs ( )))",
                                 {"⟦-1⟧"}},
                    FragmentCase{"-⟦a⟧", "ExprUnary(- a)", {}},
                    FragmentCase{"⟦a::b⟧(1)", "ExprCall(a : : b (1 ))", {}},
                    FragmentCase{"⟦a::b⟧ { x }", "ExprStruct(a : : b { FieldInit(x) })", {}},
                    FragmentCase{"⟦⟦a + b⟧⟧ * c", "ExprBinary(ExprBinary(a + b) * c)", {"⟦a + b⟧"}},
                    FragmentCase{"⟦⟧1", "1", {}}));

// Operators the grammar splits or joins are marked to be written back with
// the meaning they were read with, whatever the input's spacing.
struct JointCase {
  const char* src;
  // The last character of an operator is never listed, since Joint ties a character to the one
  // after it: `..=` at offsets 1 to 3 gives {1, 2}.
  std::vector<uint32_t> joint;  // offsets of the characters written Joint
};

class ExprJointTest : public testing::TestWithParam<JointCase> {};

TEST_P(ExprJointTest, MarksOperatorCharacters) {
  ParsedBody r(GetParam().src, parse_expr);
  ASSERT_TRUE(r.complete()) << r.failure();
  EXPECT_EQ(r.marked_offsets(Mark::Joint), GetParam().joint);
}

// In `a && &&b` the first pair is one operator, so offset 2 is joint, while the second pair is two
// references and stays apart. In `x<-1` the `<` and `-` touch in the source but are separate
// operators, so neither is marked.
INSTANTIATE_TEST_SUITE_P(Spacing, ExprJointTest,
                         testing::Values(JointCase{"a && &&b", {2}}, JointCase{"||x", {0}},
                                         JointCase{"x<-1", {}}, JointCase{"a..=b", {1, 2}},
                                         JointCase{"a <<= b", {2, 3}}, JointCase{"a - -b", {}}));

TEST(ExprTest, KeepsMacroGroupVerbatim) {
  ParsedBody r("m!(a + b) * n![c]", parse_expr);
  // A macro's argument need not be an expression, so its group is marked to be kept as it came.
  // The mark covers the delimiters too, and each macro in the product has its own.
  ASSERT_TRUE(r.complete()) << r.failure();
  EXPECT_EQ(r.marked(Mark::Verbatim), (std::vector<std::string>{"(a + b)", "[c]"}));
}

TEST(ExprTest, ReportsChainedComparisonsOverTheWholeChain) {
  ParsedBody r("x = -a == b < f(c) + 1", parse_expr);
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(r.parser.error().message, "comparison operators cannot be chained");
  // The chain starts at the left operand of the first comparison, `-a`. The `x =` before it is
  // outside, because assignment binds looser than comparison.
  EXPECT_EQ(r.covered(r.parser.error().start), "-");
  // The last operand is `f(c) + 1`, since `+` binds tighter than `<`, so the error's end is the
  // `1` and not `f` or `c`.
  EXPECT_EQ(r.covered(r.parser.error().end), "1");
}

class ExprRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(ExprRefusalTest, RefusesAtToken) {
  const RefusalCase& tc = GetParam();
  ParsedBody r(tc.src, parse_expr);
  test::expect_refusal(r, tc.message, tc.at);
}

// Where the input ends inside a group, the error points at the closing delimiter, as for `S { 0
// }`; at the end of the whole source there is no token left and the position is empty. A `let` is
// refused in plain parentheses and beside `||`, though the `&&` chain of an `if` head takes it.
// `x.1e3` is refused because that float cannot be split into two indices. A finished cast takes no
// postfix operator, so `x as u8?` fails at the `?`.
INSTANTIATE_TEST_SUITE_P(
    Refusals, ExprRefusalTest,
    testing::Values(
        RefusalCase{"", "unexpected end of input, expected expression", ""},
        RefusalCase{"a +", "unexpected end of input, expected expression", ""},
        RefusalCase{"a == b < c", "comparison operators cannot be chained", "a"},
        RefusalCase{"f(a b)", "expected `,` or `)`", "b"},
        RefusalCase{"[a b]", "expected `,`, `;` or `]`", "b"},
        RefusalCase{"S { a b }", "expected `,` or `}`", "b"},
        RefusalCase{"S { 0 }", "unexpected end of input, expected `:`", "}"},
        RefusalCase{"match x { A 1 }", "expected `=>`", "1"},
        RefusalCase{"match x { A => 1 B => 2 }", "expected `,` or `}`", "B"},
        RefusalCase{"x.0u8", "invalid tuple index", "0u8"},
        RefusalCase{"x.1e3", "invalid tuple index", "1e3"},
        RefusalCase{"x.f::<T>", "unexpected end of input, expected `(`", ""},
        RefusalCase{"x.", "unexpected end of input, expected field name", ""},
        RefusalCase{"a!b", "expected `(`, `[` or `{`", "b"},
        RefusalCase{"a..=", "inclusive range with no end", "."},
        RefusalCase{"a...b", "unexpected `...`, use `..=` for a range", "."},
        RefusalCase{"|x| -> u8 x", "expected `{`", "x"},
        RefusalCase{"|a b| a", "expected `,` or `|`", "b"},
        RefusalCase{"(let a = b)", "expected expression, found `let` statement", "let"},
        RefusalCase{"if a || let b = c {}", "expected expression, found `let` statement", "let"},
        RefusalCase{"if x {} else y", "expected `{`", "y"},
        RefusalCase{"'a: x", "expected `loop`, `while`, `for` or `{` after a label", "x"},
        RefusalCase{"for x y {}", "expected `in`", "y"},
        RefusalCase{"yield x", "expected expression", "yield"},
        RefusalCase{"x as u8 .f()", "cast cannot be followed by a method call", "."},
        RefusalCase{"x as u8 .0", "cast cannot be followed by a field access", "."},
        RefusalCase{"x as u8?", "cast cannot be followed by `?`", "?"},
        RefusalCase{"x.if", "expected identifier, found keyword `if`", "if"},
        RefusalCase{"S { if: 1 }", "expected identifier, found keyword `if`", "if"},
        RefusalCase{"#[a] ..b", "attributes are not allowed on a range that starts with `..`",
                    "."}));

// Chains of any length are loops; only real nesting counts against the
// depth bound, which refuses instead of overflowing the stack.
TEST(ExprTest, ParsesLongChainsWithoutRecursion) {
  // The two operators group in opposite directions. `=` is the harder case: each assignment is the
  // right operand of the one before, so a parser that called itself for the right side would go
  // 100000 calls deep.
  for (const char* op : {" + ", " = "}) {
    std::string src = "a";
    for (int k = 0; k < 100000; ++k) (src += op) += "a";
    ParsedBody r(src, parse_expr);
    EXPECT_TRUE(r.complete()) << op << ": " << r.failure();
  }
  // Prefix operators nest in the tree too, but must not count as depth. The postfix chain at the
  // end checks that parsing carries on normally after the long run.
  std::string unary(100000, '-');
  ParsedBody r(unary + "a.f()?[0]", parse_expr);
  EXPECT_TRUE(r.complete()) << r.failure();
}

TEST(ExprTest, RefusesNestingBeyondTheBound) {
  for (const char* open_close : {"()", "[]", "{}"}) {
    // As many closers as openers are written, so the input is balanced and depth is the one reason
    // left to refuse it.
    std::string src = std::string(100000, open_close[0]) + std::string(100000, open_close[1]);
    ParsedBody r(src, parse_expr);
    ASSERT_FALSE(r.ok) << open_close;
    EXPECT_EQ(r.parser.error().message, "nesting too deep for this macro");
  }
  std::string closures;
  // Closures nest without any delimiter, so a bound that counted groups alone would miss them;
  // their bodies have to count as well.
  for (int k = 0; k < 100000; ++k) closures += "|x| ";
  ParsedBody r(closures + "x", parse_expr);
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(r.parser.error().message, "nesting too deep for this macro");
}

TEST(ExprTest, ParsesBlockExpressionWithInnerAttributes) {
  ParsedBody r("{ #![a] let x = 1; x }", parse_block_expr);
  ASSERT_TRUE(r.complete()) << r.failure();
  // The inner attribute is placed inside the Block node, ahead of the statements, and the last `x`
  // has no `;` because it is the block's value.
  EXPECT_EQ(
      r.brief_tree(),
      "ExprBlock(Block({ Attribute(# ! [ a ]) StmtLet(let PatIdent(x) = 1 ;) StmtExpr(x) }))");
  // This entry point insists on a block: `x` is a valid expression, yet it is refused for the
  // missing brace.
  ParsedBody refused("x", parse_block_expr);
  ASSERT_FALSE(refused.ok);
  EXPECT_EQ(refused.parser.error().message, "expected `{`");
}

TEST(ExprTest, PeeksExpressionStart) {
  for (const char* src : {"x", "-1", "..", "'a: {}", "#[a] x", "|x| x", "<T>::f", "r#fn"}) {
    // The peek's answer becomes `r.ok`. That is checked instead of complete(), since a peek is a
    // question about the next tokens and not a parse of the whole source.
    ParsedBody r(src, [](Parser& p, Cursor& c) { return peek_expr(p, c); });
    EXPECT_TRUE(r.ok) << src;
  }
  // `fn` cannot start an expression while `r#fn` above can, since a raw identifier is never a
  // keyword. A single `.` is refused although `..` starts a range.
  for (const char* src : {"", "=", ";", "else", "fn", ". x"}) {
    ParsedBody r(src, [](Parser& p, Cursor& c) { return peek_expr(p, c); });
    EXPECT_FALSE(r.ok) << src;
  }
}

}  // namespace
}  // namespace tovrel
