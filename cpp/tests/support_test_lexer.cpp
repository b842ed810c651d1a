// The test lexer: source text to the token table the compiler would hand
// over, printed with spans so that kind, spacing and byte ranges all show.
#include <gtest/gtest.h>

#include <string>

#include "support/flatten.h"
#include "support/lexer.h"
#include "support/render.h"

namespace tovrel::test {
namespace {

// Source text and the lexed table as render_with_spans prints it.
struct LexCase {
  // Passed as a C string, so a source in these tables cannot contain a NUL byte.
  const char* source;
  const char* printed;
};

// Offsets count bytes, not characters. In `1. 1.foo()` the first `1.` is a float at 0..2, but the
// second dot is followed by an identifier, so `1` ends at 4 and the dot is a Punct of its own at
// 4..5.
constexpr LexCase kSpanCases[] = {
    // A lifetime is a Joint `'` and an identifier, both spanning it whole.
    LexCase{"'a 'a' '\\n' '\\u{1F600}' b'a'",
            "'@0..2a@0..2 'a'@3..6 '\\n'@7..11 '\\u{1F600}'@12..23 b'a'@24..28"},
    LexCase{"&'a <'_>", "&@0..1 '@1..3a@1..3 <@4..5 '@5..7_@5..7 >@7..8"},
    LexCase{"'r#a r#fn r#match _", "'@0..4r#a@0..4 r#fn@5..9 r#match@10..17 _@18..19"},
    // Tuple index and ranges: the float literal `0.1` is one token.
    LexCase{"x.0.1", "x@0..1 .@1..2 0.1@2..5"},
    LexCase{"1..2", "1@0..1 .@1..2.@2..3 2@3..4"},
    LexCase{"1. 1.foo()", "1.@0..2 1@3..4 .@4..5 foo@5..8 (@8..10/8..9 )@9..10"},
    // Groups: whole span, and their own delimiter spans.
    LexCase{"(a [b] {})",
            "(@0..10/0..1 a@1..2 [@3..6/3..4 b@4..5 ]@5..6 {@7..9/7..8 }@8..9 )@9..10"},
    // Invisible groups: the markers are three bytes each.
    LexCase{"\xE2\x9F\xA6"
            "a\xE2\x9F\xA7 \xE2\x9F\xA6\xE2\x9F\xA7",
            "\xE2\x9F\xA6@0..7/0..3 a@3..4 \xE2\x9F\xA7@4..7 "
            "\xE2\x9F\xA6@8..14/8..11 \xE2\x9F\xA7@11..14"},
    // Doc comments: one span for every token of the attribute.
    LexCase{"/// x\nf", "#@0..5 [@0..5 doc@0..5 =@0..5 \" x\"@0..5 ] f@6..7"},
    LexCase{"//! in", "#@0..6 !@0..6 [@0..6 doc@0..6 =@0..6 \" in\"@0..6 ]"},
    LexCase{"/** b */", "#@0..8 [@0..8 doc@0..8 =@0..8 \" b \"@0..8 ]"},
    LexCase{"/*! c */", "#@0..8 !@0..8 [@0..8 doc@0..8 =@0..8 \" c \"@0..8 ]"},
    LexCase{"/*!*/", "#@0..5 !@0..5 [@0..5 doc@0..5 =@0..5 \"\"@0..5 ]"},
    LexCase{"//// a\n/***/ /**/ /*** b */ // c\nz", "z@33..34"},
    LexCase{"a /* x /* y */ z */ b", "a@0..1 b@20..21"},
    // Punctuation joins only what follows it directly.
    LexCase{"+= + =", "+@0..1=@1..2 +@3..4 =@5..6"},
    LexCase{"+/* */=", "+@0..1 =@6..7"},
};

// Compares one string per case, so a wrong kind, joint, group border or offset shows up in the
// printed difference.
TEST(LexerTest, LexesAsTheCompilerHandsTokensOver) {
  for (const LexCase& c : kSpanCases) {
    SCOPED_TRACE(c.source);
    const LexedInput input = lex_stream(c.source);
    // The error is checked first and printed, since a table that failed to lex would otherwise
    // only show as a puzzling text mismatch. ASSERT leaves the test at the first such case.
    ASSERT_FALSE(input.error) << *input.error;
    EXPECT_EQ(render_with_spans(input), c.printed);
  }
}

// Cases where the spans add nothing: render of the lexed table.
constexpr LexCase kTextCases[] = {
    LexCase{"1u8 1.0f32 1e10 0x1F_u32 1e-3 0b1_0 1_000i64 0.5E+7 1.e3",
            "1u8 1.0f32 1e10 0x1F_u32 1e-3 0b1_0 1_000i64 0.5E+7 1 . e3"},
    LexCase{"\"a\\\"b\" \"x\\\n  y\" \"s\"suf", "\"a\\\"b\" \"x\\\n  y\" \"s\"suf"},
    LexCase{"r\"x\" r#\"a\"b\"# r##\"#\"#\"## br\"x\" b\"y\" c\"z\" cr#\"w\"#",
            "r\"x\" r#\"a\"b\"# r##\"#\"#\"## br\"x\" b\"y\" c\"z\" cr#\"w\"#"},
    LexCase{"::core::compile_error!{\"m\"}", ":: core :: compile_error ! { \"m\" }"},
    LexCase{"#![a] x.(y) a->b ..= ;/// d", "#! [ a ] x . ( y ) a -> b ..= ; # [ doc = \" d\" ]"},
    LexCase{"/// it's \"q\" \\ t\t\x01", "# [ doc = \" it\\'s \\\"q\\\" \\\\ t\\t\\u{1}\" ]"},
    // Non-ASCII identifiers, a combining mark and a virama among them.
    LexCase{"gr\xC3\xB6\xC3\x9F"
            "e e\xCC\x81 \xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7 \xCE\xBB",
            "gr\xC3\xB6\xC3\x9F"
            "e e\xCC\x81 \xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7 \xCE\xBB"},
};

// Most of these cases print as they were written. The others show where tokens split: `1.e3`
// becomes `1 . e3` because a letter after the dot rules out a float, and `;/// d` turns into the
// tokens of a doc attribute.
TEST(LexerTest, LexesToTheseTokens) {
  for (const LexCase& c : kTextCases) {
    SCOPED_TRACE(c.source);
    const LexedInput input = lex_stream(c.source);
    ASSERT_FALSE(input.error) << *input.error;
    EXPECT_EQ(render(input), c.printed);
  }
}

// Checks the fields directly, because the printed form cannot tell every kind apart by itself. The
// six tokens are the quote and the `a` of the lifetime, the character `'b'`, the raw identifier,
// the float and the comma.
TEST(LexerTest, TellsKindsApart) {
  const std::vector<FlatToken> tokens = flatten(lex_stream("'a 'b' r#x 0.1 ,"));
  ASSERT_EQ(tokens.size(), 6u);
  EXPECT_EQ(tokens[0].kind, TOVREL_PUNCT);
  EXPECT_EQ(tokens[0].spacing, TOVREL_JOINT);
  EXPECT_EQ(tokens[1].kind, TOVREL_IDENT);
  EXPECT_EQ(tokens[2].kind, TOVREL_LITERAL);
  EXPECT_EQ(tokens[3].kind, TOVREL_IDENT);
  EXPECT_TRUE(tokens[3].raw);
  // The text of a raw identifier is stored without `r#`; the raw flag alone carries the prefix.
  EXPECT_EQ(tokens[3].text, "x");
  EXPECT_EQ(tokens[4].kind, TOVREL_LITERAL);
  // Nothing follows the comma, so it keeps the Alone that a Punct starts with.
  EXPECT_EQ(tokens[5].spacing, TOVREL_ALONE);
}

TEST(LexerTest, PutsTheArgumentFirstWithItsOwnOffsets) {
  const LexedInput input = lex_expansion("a, b", "fn f");
  ASSERT_FALSE(input.error) << *input.error;
  // The three argument tokens `a`, `,` and `b` take indexes 0 to 2, so the item starts at index 3
  // with `fn`, and `f` is token 4.
  EXPECT_EQ(input.arg_count, 3u);
  EXPECT_EQ(render_with_spans(input), "a@arg:0..1 ,@arg:1..2 b@arg:3..4 fn@0..2 f@3..4");
  // Offsets start again at 0 in the item, so a range needs its stream to find the right text: 3..4
  // is `b` in the argument and `f` in the item.
  EXPECT_EQ(input.covered(input.range(input.tokens[2].span)), "b");
  EXPECT_EQ(input.covered(input.range(input.tokens[4].span)), "f");
  EXPECT_EQ(input.range(TOVREL_CALL_SITE), kCallSiteRange);
}

TEST(LexerTest, NestsDeeplyWithoutRecursion) {
  // Deep enough that a lexer or printer calling itself once per group would risk running out of
  // call stack.
  constexpr size_t kDepth = 200000;
  const LexedInput input = lex_stream(std::string(kDepth, '[') + std::string(kDepth, ']'));
  ASSERT_FALSE(input.error) << *input.error;
  // Only openers make tokens, so 400000 characters give 200000 tokens.
  ASSERT_EQ(input.tokens.size(), kDepth);
  // The outermost group holds the other 199999 as descendants, although just one of them is its
  // direct child.
  EXPECT_EQ(input.tokens[0].len, kDepth - 1);
  EXPECT_EQ(input.range(input.tokens[0].span), item_range(0, 2 * kDepth));
  // The 2 * kDepth brackets are printed with one space between neighbours, which adds 2 * kDepth -
  // 1. At depth 2 that is `[ [ ] ]`, 7 characters.
  EXPECT_EQ(render(input).size(), 4 * kDepth - 1);
}

// The error text is compared in full, so the stream name and the byte offset are part of what is
// expected.
struct ErrorCase {
  const char* source;
  const char* error;
};

// The offset names the place of the fault, which differs by case: the start of the token for a bad
// literal, the closer for a mismatch as in `( [ )`, and the innermost opener for a group left
// open.
constexpr ErrorCase kErrorCases[] = {
    ErrorCase{"a \"abc", "item byte 2: unterminated double quote string"},
    ErrorCase{"x '", "item byte 2: unterminated character literal"},
    ErrorCase{"'ab'", "item byte 0: character literal may only contain one codepoint"},
    ErrorCase{"'0a", "item byte 0: lifetimes cannot start with a number"},
    ErrorCase{"r#\"x\"", "item byte 0: unterminated raw string"},
    ErrorCase{"r##x", "item byte 0: expected `\"` after the `#`s of a raw string"},
    ErrorCase{"a /* /* */", "item byte 2: unterminated block comment"},
    ErrorCase{"( [ )", "item byte 4: mismatched closing delimiter `)`"},
    ErrorCase{"a }", "item byte 2: unexpected closing delimiter `}`"},
    ErrorCase{"{ (", "item byte 2: unclosed delimiter"},
    ErrorCase{"\xE2\x9F\xA6", "item byte 0: unclosed delimiter"},
    ErrorCase{"a \xE2\x82\xAC", "item byte 2: unknown start of token `\xE2\x82\xAC`"},
    ErrorCase{"a\\", "item byte 1: unknown start of token `\\`"},
    ErrorCase{"ok \xFF", "item byte 3: invalid UTF-8"},
    ErrorCase{"0x", "item byte 0: no valid digits found for number"},
    ErrorCase{"1e+", "item byte 0: expected at least one digit in exponent"},
    ErrorCase{"0x1.5", "item byte 0: float literals must be written in base 10"},
    ErrorCase{"r#self", "item byte 0: `self` cannot be a raw identifier"},
    ErrorCase{"foo\"x\"", "item byte 0: prefix `foo` is unknown"},
    ErrorCase{"\"s\"_", "item byte 3: underscore literal suffix is not allowed"},
};

TEST(LexerTest, ReportsTheFaultAsAValue) {
  for (const ErrorCase& c : kErrorCases) {
    SCOPED_TRACE(c.source);
    const LexedInput input = lex_stream(c.source);
    // When a faulty source lexes after all, the tokens it gave are printed to show how it was
    // read.
    ASSERT_TRUE(input.error) << render(input);
    EXPECT_EQ(*input.error, c.error);
    // lex_source leaves the tokens before a fault in place, such as the `a` of `a }`, so this
    // checks that lex_stream hands over none of them.
    EXPECT_TRUE(input.tokens.empty());
  }
}

// The argument and the item are lexed apart: the `(` is reported as unclosed at the end of the
// argument, and the byte 3 of the second fault counts from the start of the item.
TEST(LexerTest, NamesTheStreamOfAFault) {
  EXPECT_EQ(lex_expansion("(", "fn").error, "arg byte 0: unclosed delimiter");
  EXPECT_EQ(lex_expansion("a", "fn )").error, "item byte 3: unexpected closing delimiter `)`");
}

}  // namespace
}  // namespace tovrel::test
