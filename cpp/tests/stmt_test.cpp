// Statements: where a statement ends (block-like expressions, macro
// statements, `;`), `let` with `else`, attributes, refusals, and statement
// lists far longer than real code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "body_parse.h"
#include "grammar_cases.h"
#include "syntax/stmt.h"

namespace tovrel {
namespace {

using test::ParsedBody;
using test::RefusalCase;
using test::TreeCase;

// Each parameter pairs a source with the whole brief tree expected from it. Nodes that stand side
// by side at the top of that tree are separate statements, so the cases show where one statement
// ends and the next begins.
class StmtTreeTest : public testing::TestWithParam<TreeCase> {};

TEST_P(StmtTreeTest, EndsStatementsAsTheCompilerDoes) {
  // The whole source goes through parse_statements, so one case can hold several statements. `{ 1
  // } - 1` must come back as two StmtExpr nodes, the block and then the unary minus, and not as
  // one ExprBinary.
  ParsedBody r(GetParam().src, parse_statements);
  // This has to be an ASSERT: the tree is compared only after a complete parse, so a refused
  // source is reported with its failure text and not as a confusing tree mismatch.
  ASSERT_TRUE(r.complete()) << GetParam().src << ": " << r.failure();
  EXPECT_EQ(r.brief_tree(), GetParam().tree);
}

// A block-like expression ends its statement: it takes no binary operator,
// call or index, but a method call or `?` goes on from it.
INSTANTIATE_TEST_SUITE_P(
    BlockLike, StmtTreeTest,
    testing::Values(
        TreeCase{"{ 1 } - 1",
                 "StmtExpr(ExprBlock(Block({ StmtExpr(1) }))) StmtExpr(ExprUnary(- 1))"},
        TreeCase{"{ f } (x)",
                 "StmtExpr(ExprBlock(Block({ StmtExpr(f) }))) StmtExpr(ExprParen((x )))"},
        TreeCase{"match x {}.f() + 1; 2",
                 "StmtSemi(ExprBinary(ExprMethodCall(ExprMatch(match x { }) . f ( )) + 1) ;) "
                 "StmtExpr(2)"},
        TreeCase{"{ 1 }?", "StmtExpr(ExprTry(ExprBlock(Block({ StmtExpr(1) })) ?))"},
        TreeCase{"unsafe { f } *p",
                 "StmtExpr(ExprUnsafe(unsafe Block({ StmtExpr(f) }))) StmtExpr(ExprUnary(* p))"},
        TreeCase{"const { 1 } &x",
                 "StmtExpr(ExprConst(const Block({ StmtExpr(1) }))) StmtExpr(ExprRef(& x))"},
        TreeCase{"if a {} else {} [1]",
                 "StmtExpr(ExprIf(if a Block({ }) else Block({ }))) StmtExpr(ExprArray([ 1 ]))"},
        TreeCase{"'a: loop { break 'a; } x",
                 "StmtExpr(ExprLoop(Label(' a :) loop Block({ StmtSemi(ExprBreak(break "
                 "Lifetime(' a)) ;) }))) StmtExpr(x)"},
        TreeCase{"while a {} for x in y {} loop {}",
                 "StmtExpr(ExprWhile(while a Block({ }))) StmtExpr(ExprFor(for PatIdent(x) in y "
                 "Block({ }))) StmtExpr(ExprLoop(loop Block({ })))"},
        // An async block is not block-like: it needs its `;`.
        TreeCase{"async {} - 1;", "StmtSemi(ExprBinary(ExprAsync(async Block({ })) - 1) ;)"},
        TreeCase{"x = if a { 1 } else { 2 } + 1;",
                 "StmtSemi(ExprAssign(x = ExprBinary(ExprIf(if a Block({ StmtExpr(1) }) else "
                 "Block({ StmtExpr(2) })) + 1)) ;)"}));

// The delimiter decides how a macro call ends. With braces it is a statement by itself, so `m!{} -
// 1` gives two statements, though a method call still goes on from it. With parentheses or
// brackets it becomes a StmtMacro only when `;` follows directly. Otherwise it is an ordinary
// operand or final expression, as in `m!() + 1` and `m![x]`.
INSTANTIATE_TEST_SUITE_P(
    Macros, StmtTreeTest,
    testing::Values(
        TreeCase{"m!{} - 1", "StmtMacro(ExprMacro(m ! { })) StmtExpr(ExprUnary(- 1))"},
        TreeCase{"m! {}.f();", "StmtSemi(ExprMethodCall(ExprMacro(m ! { }) . f ( )) ;)"},
        TreeCase{"m!(); a::b![x];",
                 "StmtMacro(ExprMacro(m ! ( )) ;) StmtMacro(ExprMacro(a : : b ! [ x ]) ;)"},
        TreeCase{"m!() + 1", "StmtExpr(ExprBinary(ExprMacro(m ! ( )) + 1))"},
        TreeCase{"m![x]", "StmtExpr(ExprMacro(m ! [ x ]))"}));

// Some details are easy to break here. Each lone `;` yields its own StmtEmpty, but the `;` of
// `struct S;` belongs to the item and yields none. Attributes stand first inside the statement
// they precede, whether it is a `let`, a block or the final expression. An or-pattern in `let` is
// accepted in parentheses and keeps them as a PatParen.
INSTANTIATE_TEST_SUITE_P(
    Others, StmtTreeTest,
    testing::Values(
        TreeCase{"let Some(x) = y else { return; };",
                 "StmtLet(let PatTupleStruct(Some (PatIdent(x) )) = y else Block({ "
                 "StmtSemi(ExprReturn(return) ;) }) ;)"},
        TreeCase{"let x: u8 = 1; let y; x",
                 "StmtLet(let PatIdent(x) : TypePath(u8) = 1 ;) StmtLet(let PatIdent(y) ;) "
                 "StmtExpr(x)"},
        TreeCase{"let (A | B) = x;",
                 "StmtLet(let PatParen((PatOr(PatIdent(A) | PatIdent(B)) )) = x ;)"},
        TreeCase{";;", "StmtEmpty(;) StmtEmpty(;)"},
        TreeCase{"#[a] let x = 1; #[b] { } #[c] x",
                 "StmtLet(Attribute(# [ a ]) let PatIdent(x) = 1 ;) StmtExpr(Attribute(# [ b ]) "
                 "ExprBlock(Block({ }))) StmtExpr(Attribute(# [ c ]) x)"},
        TreeCase{"struct S; S", "StmtItem(ItemStruct(struct S ;)) StmtExpr(S)"},
        TreeCase{"return;", "StmtSemi(ExprReturn(return) ;)"}));

class StmtRefusalTest : public testing::TestWithParam<RefusalCase> {};

// expect_refusal gets both the message and the token, since many cases share the message "expected
// `;`" and differ only in where the parser stops.
TEST_P(StmtRefusalTest, RefusesAtToken) {
  const RefusalCase& tc = GetParam();
  ParsedBody r(tc.src, parse_statements);
  test::expect_refusal(r, tc.message, tc.at);
}

// Several cases mirror accepted ones above. `async {}` is not block-like, so a following `let` is
// refused, and `let A | B` lacks the parentheses that `let (A | B)` has. In `-{ f } (x)` the block
// comes after a prefix operator, yet the `(` is still not taken as a call. A range does not go on
// into an assignment, so `a..b = c;` stops at `=`. `{ a b }` checks that the rule also holds
// inside a nested block.
INSTANTIATE_TEST_SUITE_P(
    Refusals, StmtRefusalTest,
    testing::Values(
        RefusalCase{"let x = 1", "unexpected end of input, expected `;`", ""},
        RefusalCase{"a b", "expected `;`", "b"},
        RefusalCase{"let x = 1 let y = 2;", "expected `;`", "let"},
        RefusalCase{"async {} let x = 1;", "expected `;`", "let"},
        RefusalCase{"m!() x", "expected `;`", "x"}, RefusalCase{"a..b = c;", "expected `;`", "="},
        RefusalCase{"..a = b;", "expected `;`", "="},
        RefusalCase{"-{ f } (x)", "expected `;`", "("},
        RefusalCase{"..= if a {} else {} (b);", "expected `;`", "("},
        RefusalCase{"{ a b }", "expected `;`", "b"},
        RefusalCase{"#[a]", "unexpected end of input, expected statement after outer attributes",
                    ""},
        RefusalCase{"let x = y else z;", "expected `{`", "z"},
        RefusalCase{"let A | B = x;", "`let` bindings require top-level or-patterns in parentheses",
                    "|"},
        RefusalCase{"let | A = x;", "`let` bindings require top-level or-patterns in parentheses",
                    "|"}));

// The compiler reads a statement that starts with a macro call with one
// operator chain more than any other: a second range is taken.
TEST(StmtTest, ContinuesMacroStatementAfterRange) {
  ParsedBody r("m!() .. 1 .. 2;", parse_statements);
  ASSERT_TRUE(r.complete()) << r.failure();
  // The ranges nest to the left: `m!() .. 1` is built first and becomes the start of the range
  // that ends in 2.
  EXPECT_EQ(r.brief_tree(), "StmtSemi(ExprRange(ExprRange(ExprMacro(m ! ( )) . . 1) . . 2) ;)");
  // The same operators after a plain path serve as the control. Here the second range must be
  // refused, so the extra chain cannot leak into statements that do not start with a macro call.
  ParsedBody other("a .. 1 .. 2;", parse_statements);
  ASSERT_FALSE(other.ok);
  EXPECT_EQ(other.parser.error().message, "expected `;`");
}

// A block-like fragment that starts a statement is written back in
// parentheses where an operator goes on from it: bare, `{ 1 } - 1` would be
// two statements.
TEST(StmtTest, ParenthesizesBlockLikeFragmentAtStatementStart) {
  // Three fragments cover the three ways to go on: a binary operator, a plain `;`, and a method
  // call.
  ParsedBody r("⟦{ 1 }⟧ - 1; ⟦{ 2 }⟧; ⟦{ 3 }⟧.f()", parse_statements);
  ASSERT_TRUE(r.complete()) << r.failure();
  // Comparing the whole list also proves that the other two fragments are left unmarked. `{ 3 }`
  // needs no parentheses because a method call goes on from a bare block anyway.
  EXPECT_EQ(r.marked(Mark::Parenthesize), std::vector<std::string>{"⟦{ 1 }⟧"});
}

// A parser that used a stack frame for each statement or each `else if` could run out of stack on
// these inputs. Only completion is checked, as the trees would be far too large to compare.
TEST(StmtTest, ParsesLongListsWithoutRecursion) {
  std::string stmts;
  for (int k = 0; k < 100000; ++k) stmts += "let x = 1; ";
  ParsedBody list(stmts + "x", parse_statements);
  EXPECT_TRUE(list.complete()) << list.failure();

  // Unlike the flat list above, this chain is nested by grammar, because every `else` holds the
  // next `if`. It has 100001 conditions and a closing `else`, all within one statement.
  std::string chain = "if a {}";
  for (int k = 0; k < 100000; ++k) chain += " else if a {}";
  ParsedBody ifs(chain + " else {}", parse_statements);
  EXPECT_TRUE(ifs.complete()) << ifs.failure();
}

}  // namespace
}  // namespace tovrel
