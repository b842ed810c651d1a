// Output ops printed back as text, as tokens and as a table, and the faults of
// an op list made visible.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/expand.h"
#include "support/string_literal.h"

namespace tovrel::test {
namespace {

// Hand-written op lists over one expansion's input:
// arg `name` (token 0), item `fn f(a: u8) {}` (tokens 1 to 7).
class OpList {
 public:
  // The tokens are `name`, `fn`, `f`, `(`, `a`, `:`, `u8` and `{` with indexes 0 to 7; the tests
  // below refer to them by these numbers.
  OpList() : input_(lex_expansion("name", "fn f(a: u8) {}")) {}

  OpList& copy(uint32_t index) { return add({TOVREL_OP_COPY, 0, 0, 0, 0, 0, index, 0, 0}); }
  // The default span id 0 is the call site, which prints as `@cs`.
  OpList& ident(std::string_view text, uint32_t span = 0, uint8_t raw = 0) {
    return add(with_text({TOVREL_OP_IDENT, 0, 0, raw, 0, span, 0, 0, 0}, text));
  }
  OpList& punct(char ch, uint8_t spacing, uint32_t span = 0) {
    return add({TOVREL_OP_PUNCT, 0, spacing, 0, static_cast<uint32_t>(ch), span, 0, 0, 0});
  }
  OpList& string(std::string_view text) {
    return add(with_text({TOVREL_OP_STRING, 0, 0, 0, 0, 0, 0, 0, 0}, text));
  }
  OpList& parse(std::string_view text) {
    return add(with_text({TOVREL_OP_PARSE, 0, 0, 0, 0, 0, 0, 0, 0}, text));
  }
  OpList& open(uint8_t delimiter, uint32_t span = 0) {
    return add({TOVREL_OP_OPEN, delimiter, 0, 0, 0, span, 0, 0, 0});
  }
  OpList& close() { return add({TOVREL_OP_CLOSE, 0, 0, 0, 0, 0, 0, 0, 0}); }
  // Also takes ops that the helpers above cannot build, such as an unknown kind. Returning the
  // list itself allows calls to be chained.
  OpList& add(tovrel_op op) {
    ops_.push_back(op);
    return *this;
  }

  const LexedInput& input() const { return input_; }
  // Gives the id of a token's whole span; a group opened with it does not take over the separate
  // delimiter spans.
  uint32_t span_of(uint32_t token) const { return input_.tokens[token].span; }
  // The result points into ops_ and text_, so it is valid only while this list lives and gets no
  // further ops. The message is always filled in, but the tests see it only with a status other
  // than TOVREL_OK.
  tovrel_output output(uint32_t status = TOVREL_OK) const {
    return {status,
            ops_.data(),
            static_cast<uint32_t>(ops_.size()),
            text_.data(),
            static_cast<uint32_t>(text_.size()),
            "bad table"};
  }
  std::string text() const { return render(output(), input_); }
  std::string spans() const { return render_with_spans(output(), input_); }

 private:
  tovrel_op with_text(tovrel_op op, std::string_view text) {
    // The offset must be taken before the append, while the size of the arena is still the
    // position where the new text will start.
    op.text_off = static_cast<uint32_t>(text_.size());
    op.text_len = static_cast<uint32_t>(text.size());
    text_.append(text);
    return op;
  }

  LexedInput input_;
  std::vector<tovrel_op> ops_;
  std::string text_;
};

// Builds a bracket group with five tokens, then copies `fn` and the whole group `(a: u8)`, and
// rebuilds the braces by an OPEN op with the span of token 7.
OpList every_op_kind() {
  OpList ops;
  ops.open(TOVREL_BRACKET).ident("doc").punct(':', TOVREL_JOINT).punct(':', TOVREL_ALONE);
  ops.string("a\"b\\c\n'").parse("\"\"").close();
  ops.copy(1).copy(3).open(TOVREL_BRACE, ops.span_of(7)).close();
  return ops;
}

TEST(RenderTest, PrintsEveryOpKind) {
  const OpList ops = every_op_kind();
  EXPECT_EQ(ops.text(), "[ doc :: \"a\\\"b\\\\c\\n'\" \"\" ] fn ( a : u8 ) { }");
  // The copied group keeps its delimiter spans; the rebuilt one has only its whole span.
  EXPECT_EQ(ops.spans(),
            "[@cs doc@cs :@cs:@cs \"a\\\"b\\\\c\\n'\"@cs \"\"@cs ] fn@0..2 "
            "(@4..11/4..5 a@5..6 :@6..7 u8@8..10 )@10..11 {@12..14 }");
}

TEST(RenderTest, FlattensCopiesIntoTheirSubtrees) {
  const OpList ops = every_op_kind();
  const std::vector<FlatToken> flat = flatten(ops.output(), ops.input());
  // Six tokens come from the bracket group with its content, one from `fn`, four from the copied
  // parentheses and one from the braces. The COPY of token 3 is a single op but yields four
  // tokens.
  ASSERT_EQ(flat.size(), 12u);
  EXPECT_EQ(flat[0].len, 5u);
  EXPECT_EQ(flat[2].spacing, TOVREL_JOINT);
  // Token 5 is the empty string from the PARSE op. It sits at depth 1 inside the brackets, and its
  // span is the call site rather than offsets into the parsed text.
  EXPECT_EQ(flat[5].depth, 1u);
  EXPECT_EQ(flat[5].span, kCallSiteRange);
  EXPECT_EQ(flat[7].len, 3u);
  // A copied group keeps its own delimiter spans, unlike the rebuilt one at index 11, whose three
  // spans are equal.
  EXPECT_EQ(flat[7].open, item_range(4, 5));
  EXPECT_EQ(flat[8].depth, 1u);
  EXPECT_EQ(flat[8].text, "a");
  EXPECT_EQ(flat[11].span, item_range(12, 14));
  EXPECT_EQ(flat[11].open, item_range(12, 14));
  EXPECT_EQ(flat[11].close, item_range(12, 14));
}

// The rebuilt table has the argument's one token in front, and the output behind it must print
// just as the ops do.
TEST(RenderTest, RelexesTheOutputAfterTheArgument) {
  const OpList ops = every_op_kind();
  const LexedInput table = relex_output(ops.output(), ops.input());
  ASSERT_FALSE(table.error) << *table.error;
  EXPECT_EQ(table.arg_count, 1u);
  EXPECT_EQ(render_with_spans(table), "name@arg:0..4 " + ops.spans());
}

struct FaultCase {
  OpList ops;
  const char* problem;
};

TEST(RenderTest, ShowsTheFaultsOfAnOpList) {
  // The chained calls return an lvalue reference, so std::move lets the lists be moved into the
  // table instead of copied. The input has 8 tokens, which puts index 99 out of range, and the
  // STRING op asks for byte 5 of an empty arena.
  const FaultCase cases[] = {
      {std::move(OpList().close()), "op 0: CLOSE without an open group"},
      {std::move(OpList().open(TOVREL_PARENTHESIS)), "a group opened by op 0 is never closed"},
      {std::move(OpList().copy(99)), "op 0: COPY of a missing token"},
      {std::move(OpList().open(7).close()), "op 0: unknown delimiter"},
      {std::move(OpList().ident("fn f")), "op 0: `fn f` is not a valid identifier"},
      {std::move(OpList().ident("self", 0, 1)), "op 0: `self` is not a valid identifier"},
      {std::move(OpList().punct('a', TOVREL_ALONE)), "op 0: not a punctuation character"},
      {std::move(OpList().punct(',', TOVREL_ALONE, 999)), "op 0: span id outside the span table"},
      {std::move(OpList().add({9, 0, 0, 0, 0, 0, 0, 0, 0})), "op 0: unknown op kind 9"},
      {std::move(OpList().add({TOVREL_OP_STRING, 0, 0, 0, 0, 0, 0, 5, 1})),
       "op 0: text outside the output arena"},
      {std::move(OpList().parse("\"")),
       "op 0: PARSE text does not lex: parsed text byte 0: unterminated double quote string"},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.problem);
    EXPECT_EQ(relex_output(c.ops.output(), c.ops.input()).error, c.problem);
    const std::string text = c.ops.text();
    // Compares from the marker to the end of the text, which also proves that nothing is printed
    // after the problem.
    EXPECT_EQ(text.substr(text.find("\xE2\x9F\xA8")),
              "\xE2\x9F\xA8problem: " + std::string(c.problem) + "\xE2\x9F\xA9");
  }
  // A span id without a table entry is still printed, as `?` and the number, so the bad id can be
  // read in the output.
  EXPECT_EQ(OpList().punct(',', TOVREL_ALONE, 999).spans().substr(0, 6), ",@?999");
  // The status is reported with the output's own message. The temporary list that the output
  // points into lives until the whole expression is done.
  EXPECT_EQ(relex_output(OpList().output(TOVREL_MALFORMED_INPUT), OpList().input()).error,
            "status 1: bad table");
}

struct LiteralCase {
  const char* value;
  const char* written;
};

TEST(StringLiteralTest, WritesWhatLiteralStringWrites) {
  // Some literals are split in two because a hex escape takes in every hex digit that follows:
  // `\x9F` directly before an `e` would be read as one longer escape.
  constexpr LiteralCase kCases[] = {
      {"", "\"\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"it's `x`", "\"it's `x`\""},
      {"\t\n\r\x01\x7F", "\"\\t\\n\\r\\u{1}\\u{7f}\""},
      {"gr\xC3\xB6\xC3\x9F"
       "e \xC2\xA0",
       "\"gr\xC3\xB6\xC3\x9F"
       "e \\u{a0}\""},
      {"\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7", "\"\xE0\xA4\x95\\u{94d}\xE0\xA4\xB7\""},
  };
  for (const LiteralCase& c : kCases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(string_literal(c.value), c.written);
  }
  // The length is given explicitly, since a view made from a C string would end at the NUL and be
  // empty.
  EXPECT_EQ(string_literal(std::string_view("\0", 1)), "\"\\0\"");
  EXPECT_EQ(doc_comment_literal(" it's"), "\" it\\'s\"");
}

// The opening quote is byte 9 of the item. The brace before it is never closed either, but the
// string fault is met first and is the one kept.
TEST(ExpandedTest, DoesNotCallTheCoreOnALexError) {
  const Expanded e = expand("name", "fn f() { \"open }");
  EXPECT_EQ(e.output(), nullptr);
  EXPECT_EQ(e.status(), kNotExpanded);
  EXPECT_EQ(e.text(),
            "\xE2\x9F\xA8lex error: item byte 9: unterminated double quote string\xE2\x9F\xA9");
  EXPECT_TRUE(e.flat().empty());
  EXPECT_TRUE(e.problem());
}

TEST(ExpandedTest, MovesItsOutput) {
  Expanded first = expand("name", "fn f() {}");
  ASSERT_NE(first.output(), nullptr);
  // Kept as a string of its own, so the comparisons below do not depend on either object after the
  // moves.
  const std::string text = first.text();
  Expanded second = std::move(first);
  EXPECT_EQ(first.output(), nullptr);  // NOLINT(bugprone-use-after-move): checks the move
  EXPECT_EQ(second.text(), text);
  // Assigns into the object that was moved from, which covers move assignment as well as the move
  // construction above.
  first = std::move(second);
  EXPECT_EQ(first.text(), text);
}

}  // namespace
}  // namespace tovrel::test
