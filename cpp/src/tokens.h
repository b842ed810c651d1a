// Read-only views over the token table that the bridge hands in.
//
// Tokens are named by their index in the table. The table is flattened in
// pre-order: a group is followed by its subtree, so stepping over a group is
// `subtree_end(i)`, and leaving a group lands on the same index as the token
// after it.
#ifndef TOVREL_TOKENS_H
#define TOVREL_TOKENS_H

#include <cstdint>
#include <cstring>
#include <string_view>

#include "tovrel/abi.h"

namespace tovrel {

using TokenIndex = uint32_t;
using SpanId = uint32_t;

constexpr SpanId kCallSite = TOVREL_CALL_SITE;
constexpr TokenIndex kNoToken = UINT32_MAX;

enum class TokenKind : uint8_t { Group, Ident, Punct, Literal };
enum class Delimiter : uint8_t { Parenthesis, Brace, Bracket, None };
enum class Spacing : uint8_t { Alone, Joint };

// The tokens [begin, end) of one input table; both streams of an expansion
// live in the same table, so indices stay valid across them.
class TokenTable {
 public:
  TokenTable(const tovrel_token* tokens, uint32_t count, const char* text)
      : tokens_(tokens), count_(count), text_(text) {}

  uint32_t size() const { return count_; }
  TokenKind kind(TokenIndex i) const { return static_cast<TokenKind>(tokens_[i].kind); }
  // The predicates answer false for kNoToken (or any index past the end), so
  // a lookahead that ran out of tokens can be tested like any other.
  bool is_kind(TokenIndex i, TokenKind k) const { return i < count_ && kind(i) == k; }
  bool is_group(TokenIndex i) const { return is_kind(i, TokenKind::Group); }
  bool is_ident(TokenIndex i) const { return is_kind(i, TokenKind::Ident); }
  bool is_punct(TokenIndex i) const { return is_kind(i, TokenKind::Punct); }
  bool is_literal(TokenIndex i) const { return is_kind(i, TokenKind::Literal); }
  Delimiter delimiter(TokenIndex i) const { return static_cast<Delimiter>(tokens_[i].delimiter); }
  bool is_invisible(TokenIndex i) const { return i < count_ && invisible_at(i); }
  // is_invisible for an index known to be in the table.
  bool invisible_at(TokenIndex i) const {
    return kind(i) == TokenKind::Group && delimiter(i) == Delimiter::None;
  }
  bool is_group_of(TokenIndex i, Delimiter d) const { return is_group(i) && delimiter(i) == d; }
  // Identifier text without any `r#`, or a literal's written form.
  std::string_view text(TokenIndex i) const {
    return std::string_view(text_ + tokens_[i].text_off, tokens_[i].text_len);
  }
  bool raw(TokenIndex i) const { return tokens_[i].raw != 0; }
  char32_t punct(TokenIndex i) const { return tokens_[i].ch; }
  Spacing spacing(TokenIndex i) const { return static_cast<Spacing>(tokens_[i].spacing); }
  SpanId span(TokenIndex i) const { return tokens_[i].span; }
  SpanId span_open(TokenIndex i) const { return tokens_[i].span_open; }
  SpanId span_close(TokenIndex i) const { return tokens_[i].span_close; }
  // One past the last token of i's subtree.
  TokenIndex subtree_end(TokenIndex i) const { return i < count_ ? subtree_end_at(i) : i + 1; }
  // subtree_end for an index known to be in the table.
  TokenIndex subtree_end_at(TokenIndex i) const {
    return kind(i) == TokenKind::Group ? i + 1 + tokens_[i].len : i + 1;
  }

  // An identifier whose written form is exactly `word`: a raw identifier
  // never counts as a keyword.
  bool is_word(TokenIndex i, std::string_view word) const {
    if (!is_ident(i) || raw(i) || tokens_[i].text_len != word.size()) return false;
    // Most answers are no at the first byte.
    const char* t = text_ + tokens_[i].text_off;
    return t[0] == word[0] && std::memcmp(t, word.data(), word.size()) == 0;
  }
  bool is_punct_char(TokenIndex i, char c) const {
    return is_punct(i) && punct(i) == static_cast<char32_t>(c);
  }
  // The span an error points at when it names this token: a group is named
  // by its opening delimiter.
  SpanId error_span(TokenIndex i) const { return is_group(i) ? span_open(i) : span(i); }
  // The span of a leftover token: a group is named as a whole.
  SpanId whole_span(TokenIndex i) const { return span(i); }

 private:
  const tovrel_token* tokens_;
  uint32_t count_;
  const char* text_;
};

}  // namespace tovrel

#endif  // TOVREL_TOKENS_H
