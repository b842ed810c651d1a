/*
 * Keeps the state that grammar functions share while they move a cursor over the tokens: errors,
 * marks, nesting depth and the growing tree. A failure is recorded here and passed up as false.
 * Tokens left unread in a group are held apart from that error, so parsing can go on and
 * leftover_error() reports the first of them when asked. Peeking leaves the marks alone; eating an
 * operator or a lifetime sets them.
 */
#include "syntax/parser.h"

#include <string>

namespace tovrel {

namespace {

constexpr std::string_view kEndOfInput = "unexpected end of input, ";

std::string expected_message(std::string_view what) {
  std::string m = "expected ";
  m += what;
  return m;
}

}  // namespace

namespace {

intptr_t stack_address() {
  return reinterpret_cast<intptr_t>(__builtin_frame_address(0));
}

}  // namespace

Parser::Parser(const TokenTable& tokens)
    : tokens_(tokens), stack_base_(stack_address()), marks_(tokens.size(), Mark::Kept) {
  // About one node per token: the tree grows in place.
  nodes_.reserve(tokens.size());
}

bool Parser::fail(ParseError e) {
  // The first error is kept, so callers that fail again while unwinding cannot replace it.
  if (!error_) error_ = std::move(e);
  return false;
}

bool Parser::fail_expected(const Cursor& c, std::string_view what) {
  TokenIndex next = c.peek();
  if (next == kNoToken) {
    std::string m(kEndOfInput);
    m += expected_message(what);
    return fail({std::move(m), c.end_span(), c.end_span()});
  }
  SpanId at = tokens_.error_span(next);
  return fail({expected_message(what), at, at});
}

bool Parser::fail_at(TokenIndex token, std::string_view message) {
  SpanId at = tokens_.error_span(token);
  return fail({std::string(message), at, at});
}

bool Parser::fail_over(TokenIndex first, TokenIndex last, std::string_view message) {
  return fail({std::string(message), tokens_.error_span(first), tokens_.span(last)});
}

bool Parser::fail_since(TokenIndex begin, const Cursor& c, std::string_view message) {
  // The first and the last token tree read, looking through invisible groups.
  TokenIndex first = kNoToken;
  TokenIndex last = kNoToken;
  for (TokenIndex j = begin; j < c.pos();) {
    if (tokens_.is_invisible(j)) {
      // Steps into an invisible group, while any other token tree is passed over whole below, so
      // the reported range can start or end on a token inside the invisible one.
      ++j;
      continue;
    }
    if (first == kNoToken) first = j;
    last = j;
    j = tokens_.subtree_end(j);
  }
  if (first == kNoToken) return fail_expected(c, "expression");
  return fail_over(first, last, message);
}

void Parser::finish_group(const Cursor& contents) {
  if (leftover_ != kNoToken) return;
  TokenIndex next = contents.peek();
  if (next == kNoToken) return;
  leftover_ = next;
  leftover_group_ = contents.group();
}

std::optional<ParseError> Parser::leftover_error() const {
  if (leftover_ == kNoToken) return std::nullopt;
  std::string m = "unexpected token";
  if (leftover_group_ != kNoToken) {
    switch (tokens_.delimiter(leftover_group_)) {
      case Delimiter::Parenthesis:
        m += ", expected `)`";
        break;
      case Delimiter::Bracket:
        m += ", expected `]`";
        break;
      case Delimiter::Brace:
        m += ", expected `}`";
        break;
      case Delimiter::None:
        break;
    }
  }
  SpanId at = tokens_.whole_span(leftover_);
  return ParseError{std::move(m), at, at};
}

bool Parser::enter(const Cursor& c) {
  // The stack grows down from where the parse started.
  if (depth_ >= kMaxNesting || stack_base_ - stack_address() > kStackBudget) {
    // A refused entry leaves depth_ unchanged, so leave() must not follow it; Nesting remembers
    // this in ok_.
    TokenIndex next = c.peek();
    SpanId at = next == kNoToken ? c.end_span() : tokens_.error_span(next);
    return fail({"nesting too deep for this macro", at, at});
  }
  ++depth_;
  return true;
}

bool Parser::peek_punct_rest(const Cursor& c, std::string_view op, unsigned n,
                             TokenIndex first) const {
  TokenIndex t = first;
  // For `..=`, both dots must be Joint and be followed by the right character. The last
  // character's own spacing is not tested, so `..` also matches the front of `..=`; a caller that
  // must tell them apart tests the longer operator first.
  for (size_t k = 1; k < op.size(); ++k) {
    if (tokens_.spacing(t) != Spacing::Joint) return false;
    t = c.peek(n + static_cast<unsigned>(k));
    if (!tokens_.is_punct_char(t, op[k])) return false;
  }
  return true;
}

bool Parser::expect_punct(Cursor& c, std::string_view op) {
  if (eat_punct(c, op)) return true;
  std::string what = "`";
  what += op;
  what += "`";
  return fail_expected(c, what);
}

bool Parser::eat_lifetime(Cursor& c) {
  if (!peek_lifetime(c)) return false;
  marks_[c.bump()] = Mark::Joint;
  c.bump();
  return true;
}

void Parser::set_closing_angle(TokenIndex open, TokenIndex close) {
  if (closing_angles_.empty()) closing_angles_.resize(tokens_.size());  // zeroed: not looked for
  // Stored one higher so that the zero from the resize can mean unknown; closing_angle() takes the
  // one off again.
  closing_angles_[open] = close + 1;
}

void Parser::close_node(NodeKind kind, uint32_t opened, TokenIndex begin, TokenIndex end) {
  // Opened at 3 with two nodes pushed since, the array holds 5 and the size is 5 - 3 + 1 = 3, the
  // node itself included.
  uint32_t size = static_cast<uint32_t>(nodes_.size()) - opened + 1;
  nodes_.push_back(Node{kind, size, begin, end});
}

}  // namespace tovrel
