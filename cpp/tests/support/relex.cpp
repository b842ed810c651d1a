/*
 * Replays output ops in order to rebuild the token table they describe. The builder starts from
 * the original's spans, sources and argument tokens, then each op appends to the same token list
 * and text arena. A stack of open groups supplies each group's length once its end is known. A
 * fault does not stop the replay: the first one is kept as the table's error and later ops still
 * run.
 */
#include "support/relex.h"

#include <algorithm>
#include <string>
#include <vector>

#include "support/char_class.h"
#include "support/stream_lexer.h"
#include "support/string_literal.h"

namespace tovrel::test {
namespace {

// Whether Ident::new (or Ident::new_raw) accepts `text`: it must lex as
// exactly that one identifier.
bool is_valid_ident(std::string_view text, bool raw) {
  LexedInput lexed;
  const std::string source = (raw ? "r#" : "") + std::string(text);
  if (!lex_source(source, Stream::CallSite, false, lexed) || lexed.tokens.size() != 1) {
    return false;
  }
  const tovrel_token& token = lexed.tokens[0];
  // Comparing the text rejects input whose extra characters lex away: "a " gives one identifier,
  // but its text is "a". Comparing raw rejects a text that brings its own r# when the op is not
  // raw.
  return token.kind == TOVREL_IDENT && (token.raw != 0) == raw && lexed.text == text;
}

// Good for one build() only, which moves the table out. The output and the original are held by
// reference and must outlive the builder.
class OpTableBuilder {
 public:
  OpTableBuilder(const tovrel_output& output, const LexedInput& original)
      : output_(output), original_(original) {
    table_.spans = original.spans;
    table_.arg_source = original.arg_source;
    table_.item_source = original.item_source;
  }

  LexedInput build() {
    if (output_.status != TOVREL_OK) {
      // Recorded before any op runs, so a bad status takes precedence over faults in the op list.
      problem("status " + std::to_string(output_.status) + ": " +
              (output_.message ? output_.message : ""));
    }
    // The argument goes in first so that it fills [0, arg_count). COPY indices refer to the
    // original table, not to this growing one.
    append_tokens(original_, 0, original_.arg_count);
    table_.arg_count = original_.arg_count;
    for (uint32_t i = 0; output_.ops && i < output_.op_count; ++i) add_op(i, output_.ops[i]);
    // The innermost group closes first, so it is the one named if no earlier fault was recorded.
    while (!open_.empty()) {
      problem("a group opened by op " + std::to_string(open_.back().op) + " is never closed");
      close_group();
    }
    return std::move(table_);
  }

 private:
  void problem(std::string what) {
    if (!table_.error) table_.error = std::move(what);
  }
  void op_problem(uint32_t index, std::string_view what) {
    problem("op " + std::to_string(index) + ": " + std::string(what));
  }

  void add_op(uint32_t index, const tovrel_op& op) {
    switch (op.kind) {
      case TOVREL_OP_COPY:
        return add_copy(index, op);
      case TOVREL_OP_IDENT:
        return add_ident(index, op);
      case TOVREL_OP_PUNCT:
        return add_punct(index, op);
      case TOVREL_OP_STRING:
        return add_string(index, op);
      case TOVREL_OP_PARSE:
        return add_parse(index, op);
      case TOVREL_OP_OPEN:
        return add_open(index, op);
      case TOVREL_OP_CLOSE:
        if (open_.empty()) return op_problem(index, "CLOSE without an open group");
        return close_group();
      default:
        return op_problem(index, "unknown op kind " + std::to_string(op.kind));
    }
  }

  bool text_of(uint32_t index, const tovrel_op& op, std::string_view& text) {
    // The offset is tested first so that the subtraction cannot wrap. With an arena of 10 and
    // offset 8, length 2 fits and 3 does not. A null arena is a fault even for length 0.
    if (!output_.text || op.text_off > output_.text_len ||
        op.text_len > output_.text_len - op.text_off) {
      op_problem(index, "text outside the output arena");
      return false;
    }
    text = std::string_view(output_.text + op.text_off, op.text_len);
    return true;
  }

  void check_span(uint32_t index, uint32_t span) {
    if (span >= table_.spans.size()) op_problem(index, "span id outside the span table");
  }

  // The returned reference holds only until the next token is appended, which may reallocate the
  // vector; callers fill in the remaining fields at once.
  tovrel_token& push(uint8_t kind, uint32_t span, std::string_view text) {
    tovrel_token token{};
    token.kind = kind;
    token.span = span;
    token.text_off = static_cast<uint32_t>(table_.text.size());
    token.text_len = static_cast<uint32_t>(text.size());
    table_.text.append(text);
    table_.tokens.push_back(token);
    return table_.tokens.back();
  }

  // Appends tokens [begin, end) of `from`, their texts moved into this arena.
  void append_tokens(const LexedInput& from, size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      const tovrel_token& token = from.tokens[i];
      // Offsets are rebased to this arena, but span ids are copied unchanged, so they must mean
      // the same in both tables.
      const uint32_t text_off = static_cast<uint32_t>(table_.text.size());
      table_.text.append(from.text, token.text_off, token.text_len);
      table_.tokens.push_back(token);
      table_.tokens.back().text_off = text_off;
    }
  }

  void add_copy(uint32_t index, const tovrel_op& op) {
    if (op.index >= original_.tokens.size()) return op_problem(index, "COPY of a missing token");
    const tovrel_token& token = original_.tokens[op.index];
    // A group brings its whole subtree: index 4 with len 3 copies tokens [4, 8).
    const size_t end = op.index + 1 + (token.kind == TOVREL_GROUP ? token.len : 0);
    append_tokens(original_, op.index, std::min(end, original_.tokens.size()));
  }

  void add_ident(uint32_t index, const tovrel_op& op) {
    std::string_view text;
    if (!text_of(index, op, text)) return;
    if (!is_valid_ident(text, op.raw != 0)) {
      // There is no return here: the token is still appended, so the rebuilt table shows what the
      // op asked for.
      op_problem(index, "`" + std::string(text) + "` is not a valid identifier");
    }
    check_span(index, op.span);
    push(TOVREL_IDENT, op.span, text).raw = op.raw != 0;
  }

  void add_punct(uint32_t index, const tovrel_op& op) {
    if (!is_punct_char(op.ch)) op_problem(index, "not a punctuation character");
    if (op.spacing > TOVREL_JOINT) op_problem(index, "unknown spacing");
    check_span(index, op.span);
    tovrel_token& token = push(TOVREL_PUNCT, op.span, {});
    token.ch = op.ch;
    token.spacing = op.spacing;
  }

  void add_string(uint32_t index, const tovrel_op& op) {
    std::string_view text;
    if (!text_of(index, op, text)) return;
    if (first_invalid_utf8(text) != std::string_view::npos) {
      op_problem(index, "STRING text is not valid UTF-8");
    }
    check_span(index, op.span);
    // The arena holds the escaped, quoted form, as for a lexed literal, not the op's plain text.
    push(TOVREL_LITERAL, op.span, string_literal(text));
  }

  void add_parse(uint32_t index, const tovrel_op& op) {
    std::string_view text;
    if (!text_of(index, op, text)) return;
    LexedInput parsed;
    if (!lex_source(text, Stream::CallSite, false, parsed)) {
      // Nothing is appended on failure, so a partly lexed text never enters the table.
      return op_problem(index, "PARSE text does not lex: " + *parsed.error);
    }
    append_tokens(parsed, 0, parsed.tokens.size());
  }

  void add_open(uint32_t index, const tovrel_op& op) {
    if (op.delimiter > TOVREL_NONE) op_problem(index, "unknown delimiter");
    check_span(index, op.span);
    tovrel_token& group = push(TOVREL_GROUP, op.span, {});
    group.delimiter = op.delimiter;
    // Equal spans are what makes render print a single range for the group.
    group.span_open = group.span_close = op.span;
    // The index is stored, not a reference, because later pushes may move the tokens.
    open_.push_back({static_cast<uint32_t>(table_.tokens.size() - 1), index});
  }

  void close_group() {
    const uint32_t group = open_.back().token;
    open_.pop_back();
    // Counts nested tokens too: a group at index 5 in a table of 9 tokens gets len 3.
    table_.tokens[group].len = static_cast<uint32_t>(table_.tokens.size() - group - 1);
  }

  const tovrel_output& output_;
  const LexedInput& original_;
  LexedInput table_;
  struct OpenGroup {
    uint32_t token;
    uint32_t op;
  };
  std::vector<OpenGroup> open_;
};

}  // namespace

LexedInput relex_output(const tovrel_output& output, const LexedInput& original) {
  return OpTableBuilder(output, original).build();
}

}  // namespace tovrel::test
