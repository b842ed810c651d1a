/*
 * Turns a token table into a flat list in table order, giving each token its nesting depth, and
 * prints such tokens for test messages. Both flatten overloads end in flatten_from. The one for a
 * core output first has relex_output build a table and then skips the argument's tokens at its
 * front.
 */
#include "support/flatten.h"

#include <algorithm>
#include <ostream>

#include "support/char_class.h"
#include "support/relex.h"
#include "support/span_text.h"

namespace tovrel::test {
namespace {

std::string punct_text(char32_t ch) {
  std::string text;
  // append_utf8 does not check its input, so values that are no character are spelled out as
  // numbers: 0xD800 gives `<not a character: 55296>`.
  if (ch <= 0x10FFFF && (ch < 0xD800 || ch > 0xDFFF)) {
    append_utf8(text, ch);
  } else {
    text = "<not a character: " + std::to_string(ch) + ">";
  }
  return text;
}

// Values outside an enum (only a faulty op list makes them, and relex_output
// reports it) are shown as the last enumerator, so that no invalid enum value
// is ever formed.
FlatToken flat_token(const LexedInput& input, const tovrel_token& token, uint32_t depth) {
  FlatToken flat;
  flat.kind = static_cast<tovrel_token_kind>(std::min<uint8_t>(token.kind, TOVREL_LITERAL));
  flat.depth = depth;
  flat.span = input.range(token.span);
  if (token.kind == TOVREL_GROUP) {
    flat.delimiter = static_cast<tovrel_delimiter>(std::min<uint8_t>(token.delimiter, TOVREL_NONE));
    flat.len = token.len;
    flat.open = input.range(token.span_open);
    flat.close = input.range(token.span_close);
  } else if (token.kind == TOVREL_PUNCT) {
    flat.text = punct_text(token.ch);
    flat.spacing = static_cast<tovrel_spacing>(std::min<uint8_t>(token.spacing, TOVREL_JOINT));
  } else {
    // substr throws when the offset lies past the end, so such a token keeps its initial text. A
    // length that runs too far is merely cut at the end.
    if (token.text_off <= input.text.size()) {
      flat.text = input.text.substr(token.text_off, token.text_len);
    }
    flat.raw = token.raw != 0;
  }
  return flat;
}

std::vector<FlatToken> flatten_from(const LexedInput& input, size_t begin) {
  std::vector<FlatToken> flat;
  // Holds, for each group still open, the index just past its last token, so the stack's size is
  // the current depth. In `a (b) c` the group at index 1 has len 1 and pushes 3: `b` at 2 gets
  // depth 1, and at 3 the entry is popped, so `c` gets depth 0. Popping takes a loop because
  // nested groups can end at the same index.
  std::vector<size_t> group_ends;
  for (size_t i = begin; i < input.tokens.size(); ++i) {
    while (!group_ends.empty() && group_ends.back() <= i) group_ends.pop_back();
    const tovrel_token& token = input.tokens[i];
    flat.push_back(flat_token(input, token, static_cast<uint32_t>(group_ends.size())));
    if (token.kind == TOVREL_GROUP) group_ends.push_back(i + 1 + token.len);
  }
  return flat;
}

// Both name tables are indexed by enumerator value, so their order must follow the enums. The
// clamping in flat_token keeps its tokens within bounds.
constexpr const char* kKindNames[] = {"Group", "Ident", "Punct", "Literal"};
constexpr const char* kDelimiterNames[] = {"()", "{}", "[]", "none"};

}  // namespace

// Spans count too, so tokens with equal text from different source ranges are unequal.
bool operator==(const FlatToken& a, const FlatToken& b) {
  return a.kind == b.kind && a.text == b.text && a.raw == b.raw && a.spacing == b.spacing &&
         a.delimiter == b.delimiter && a.depth == b.depth && a.len == b.len && a.span == b.span &&
         a.open == b.open && a.close == b.close;
}

std::vector<FlatToken> flatten(const LexedInput& input) {
  return flatten_from(input, 0);
}

std::vector<FlatToken> flatten(const tovrel_output& output, const LexedInput& input) {
  const LexedInput table = relex_output(output, input);
  return flatten_from(table, table.arg_count);
}

std::string describe(const FlatToken& token) {
  std::string out = kKindNames[token.kind];
  if (token.kind == TOVREL_GROUP) {
    out +=
        std::string(" ") + kDelimiterNames[token.delimiter] + " len " + std::to_string(token.len);
  } else {
    out += " '" + std::string(token.raw ? "r#" : "") + token.text + "'";
  }
  if (token.kind == TOVREL_PUNCT) out += token.spacing == TOVREL_JOINT ? " Joint" : " Alone";
  out += " depth " + std::to_string(token.depth) + " @" + span_text(token.span);
  if (token.kind == TOVREL_GROUP) {
    out += " open @" + span_text(token.open) + " close @" + span_text(token.close);
  }
  return out;
}

std::ostream& operator<<(std::ostream& out, const FlatToken& token) {
  return out << describe(token);
}

}  // namespace tovrel::test
