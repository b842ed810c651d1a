// The state of one parse: the token table, the first error, the first
// leftover inside a finished group, the nesting depth, the emission marks and
// the syntax tree. Every grammar function takes the parser and a cursor and
// returns false once the parser holds an error; nothing is thrown.
#ifndef TOVREL_SYNTAX_PARSER_H
#define TOVREL_SYNTAX_PARSER_H

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "cursor.h"
#include "parse_error.h"
#include "syntax/node.h"

namespace tovrel {

// How a consumed token is written back. Kept is what almost every token gets:
// identifiers and literals are copied, a punct is written Alone, a delimited
// group is rebuilt with its whole span, and an invisible group loses its
// delimiters (its contents are written in line).
enum class Mark : uint8_t {
  Kept = 0,
  Joint,         // a punct that joins the next character of its operator
  Dropped,       // not written back (an empty `where`, a `:` with no bound)
  Parenthesize,  // an invisible group written as call-site parentheses
  Verbatim,      // a delimited group rebuilt around its contents as they came
  Copied,        // a token (a group with its subtree) copied exactly as it came
};

// Nesting deeper than this is refused instead of recursed on. Both bounds sit
// above what the compiler itself builds (about 5,000 nested calls and 10,000
// nested types on a default stack); the byte bound keeps the parse within half
// of the 8 MiB stack the compiler gives the thread that expands macros,
// whatever the frames of this build cost.
constexpr unsigned kMaxNesting = 16384;
constexpr intptr_t kStackBudget = intptr_t{4} << 20;

class Parser {
 public:
  explicit Parser(const TokenTable& tokens);

  const TokenTable& tokens() const { return tokens_; }

  // --- errors ---
  bool failed() const { return error_.has_value(); }
  const ParseError& error() const { return *error_; }
  // Records `e` unless an error is already held; always returns false.
  bool fail(ParseError e);
  // "expected X" at the next token of `c` (a group names its opening
  // delimiter), or "unexpected end of input, expected X" at the end of `c`.
  bool fail_expected(const Cursor& c, std::string_view what);
  // `message` at one token.
  bool fail_at(TokenIndex token, std::string_view message);
  // `message` over the tokens first..last (their own spans).
  bool fail_over(TokenIndex first, TokenIndex last, std::string_view message);
  // `message` over the tokens read from the raw position `begin` up to the
  // position of `c`.
  bool fail_since(TokenIndex begin, const Cursor& c, std::string_view message);

  // --- groups ---
  // Called when a parse is done with the contents of a delimited group: the
  // first token still unread there becomes the leftover, unless one was seen
  // earlier in this parse.
  void finish_group(const Cursor& contents);
  // The error for the first leftover, if there was one.
  std::optional<ParseError> leftover_error() const;

  // --- nesting ---
  // Enters one level of nesting; false (with an error at the next token of
  // `c`) beyond kMaxNesting levels or kStackBudget bytes of stack. Pair with
  // leave().
  bool enter(const Cursor& c);
  void leave() { --depth_; }

  // --- tokens ---
  // The next token is the word `w` (a raw identifier never is).
  bool peek_word(const Cursor& c, std::string_view w, unsigned n = 0) const {
    return tokens_.is_word(c.peek(n), w);
  }
  bool eat_word(Cursor& c, std::string_view w) {
    if (!peek_word(c, w)) return false;
    c.bump();
    return true;
  }
  // The next tokens spell the operator `op` (`::`, `->`, `..=`), each
  // character but the last joined to the next in the input.
  // These run at almost every token, most often to answer no: they are
  // inline, and the first character decides before any further lookahead.
  bool peek_punct(const Cursor& c, std::string_view op, unsigned n = 0) const {
    TokenIndex t = c.peek(n);
    if (!tokens_.is_punct_char(t, op[0])) return false;
    return op.size() == 1 || peek_punct_rest(c, op, n, t);
  }
  // Consumes `op`, marking its characters Joint but the last.
  bool eat_punct(Cursor& c, std::string_view op) {
    if (!peek_punct(c, op)) return false;
    for (size_t k = 0; k < op.size(); ++k) {
      TokenIndex t = c.bump();
      marks_[t] = k + 1 < op.size() ? Mark::Joint : Mark::Kept;
    }
    return true;
  }
  // eat_punct, or "expected `op`".
  bool expect_punct(Cursor& c, std::string_view op);
  // The next token is a delimited group with delimiter d.
  bool peek_group(const Cursor& c, Delimiter d, unsigned n = 0) const {
    return tokens_.is_group_of(c.peek(n), d);
  }
  // A lifetime: `'` joined to an identifier.
  bool peek_lifetime(const Cursor& c, unsigned n = 0) const {
    return tokens_.is_punct_char(c.peek(n), '\'') && tokens_.is_ident(c.peek(n + 1));
  }
  bool eat_lifetime(Cursor& c);

  // --- marks ---
  void mark(TokenIndex i, Mark m) { marks_[i] = m; }
  Mark mark_of(TokenIndex i) const { return marks_[i]; }
  const std::vector<Mark>& marks() const { return marks_; }

  // --- lookahead memo ---
  // The `>` that closes the generic arguments opened by the `<` at `open`, as
  // far as a lookahead has found it: kNoToken when not looked for yet,
  // kUnclosedAngle when looked for and not found. One scan finds the closers
  // of every nested list, so lookahead stays linear however deep they nest.
  static constexpr TokenIndex kUnclosedAngle = UINT32_MAX - 1;
  TokenIndex closing_angle(TokenIndex open) const {
    return open < closing_angles_.size() ? closing_angles_[open] - 1 : kNoToken;
  }
  void set_closing_angle(TokenIndex open, TokenIndex close);

  // --- tree ---
  // The tree so far, in postorder.
  const std::vector<Node>& nodes() const { return nodes_; }
  // Call before parsing a node's children; pass the result to close_node.
  uint32_t open_node() const { return static_cast<uint32_t>(nodes_.size()); }
  void close_node(NodeKind kind, uint32_t opened, TokenIndex begin, TokenIndex end);

 private:
  // peek_punct past a first character `first` that matched.
  bool peek_punct_rest(const Cursor& c, std::string_view op, unsigned n, TokenIndex first) const;

  const TokenTable& tokens_;
  std::optional<ParseError> error_;
  TokenIndex leftover_ = kNoToken;
  TokenIndex leftover_group_ = kNoToken;
  unsigned depth_ = 0;
  intptr_t stack_base_;  // the frame the parse started from
  std::vector<Mark> marks_;
  std::vector<Node> nodes_;
  std::vector<TokenIndex> closing_angles_;  // sized on first use; each closer + 1, 0 if unknown
};

// Where a node begins: its place in the tree and its first raw token.
struct NodeStart {
  uint32_t node;
  TokenIndex begin;
};

inline NodeStart start_node(const Parser& p, const Cursor& c) {
  return {p.open_node(), c.pos()};
}

// Closes the node begun at `s` over the tokens read since; true, so that a
// rule can end with it.
inline bool finish_node(Parser& p, const Cursor& c, NodeKind kind, NodeStart s) {
  p.close_node(kind, s.node, s.begin, c.pos());
  return true;
}

// Holds one level of nesting for a scope:
//   Nesting nest(p, c); if (!nest) return false;
class Nesting {
 public:
  Nesting(Parser& p, const Cursor& c) : p_(p), ok_(p.enter(c)) {}
  ~Nesting() {
    if (ok_) p_.leave();
  }
  Nesting(const Nesting&) = delete;
  Nesting& operator=(const Nesting&) = delete;
  explicit operator bool() const { return ok_; }

 private:
  Parser& p_;
  bool ok_;
};

}  // namespace tovrel

#endif  // TOVREL_SYNTAX_PARSER_H
