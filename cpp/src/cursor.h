// A position inside the contents of one delimited group (or of a whole
// stream), stepping through invisible groups as if their delimiters were not
// there: an invisible group's token is passed over and its contents read in
// line, and because the table is in pre-order, leaving an invisible group
// needs no bookkeeping at all. A delimited group is one token; its contents
// are read with a cursor of their own (`contents`).
#ifndef TOVREL_CURSOR_H
#define TOVREL_CURSOR_H

#include "tokens.h"

namespace tovrel {

class Cursor {
 public:
  // The contents [begin, end) of `group`, or of a whole stream when `group`
  // is kNoToken.
  Cursor(const TokenTable& tokens, TokenIndex begin, TokenIndex end, TokenIndex group)
      : tokens_(&tokens), pos_(begin), end_(end), group_(group) {}

  const TokenTable& tokens() const { return *tokens_; }
  // The raw position: the index where the next read starts, before any
  // invisible group is passed over.
  TokenIndex pos() const { return pos_; }
  TokenIndex end() const { return end_; }
  // The delimited group whose contents this reads, or kNoToken.
  TokenIndex group() const { return group_; }

  // The n-th token ahead, looking through invisible groups, or kNoToken.
  // Inline only for the next token outside any invisible group: the common
  // case takes no loop.
  TokenIndex peek(unsigned n = 0) const {
    if (n == 0 && pos_ < end_ && !tokens_->invisible_at(pos_)) return pos_;
    return peek_far(n);
  }
  bool at_end() const { return skip_invisible(pos_) >= end_; }

  // Consumes the next token (a delimited group with its whole subtree) and
  // returns its index, or kNoToken at the end.
  TokenIndex bump() {
    TokenIndex j = peek();
    if (j != kNoToken) pos_ = tokens_->subtree_end_at(j);
    return j;
  }

  // A cursor over the contents of the delimited group `g`.
  Cursor contents(TokenIndex g) const {
    return Cursor(*tokens_, g + 1, tokens_->subtree_end(g), g);
  }

  // Where an error about the end of these contents points: the group's
  // closing delimiter, or the call site at the top level.
  SpanId end_span() const { return group_ == kNoToken ? kCallSite : tokens_->span_close(group_); }

 private:
  TokenIndex peek_far(unsigned n) const;

  TokenIndex skip_invisible(TokenIndex j) const {
    // `end_` lies within the table.
    while (j < end_ && tokens_->invisible_at(j)) ++j;
    return j;
  }

  const TokenTable* tokens_;
  TokenIndex pos_;
  TokenIndex end_;
  TokenIndex group_;
};

}  // namespace tovrel

#endif  // TOVREL_CURSOR_H
