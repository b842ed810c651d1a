#include "syntax/path.h"

#include <vector>

#include "syntax/expr.h"
#include "syntax/ty.h"

namespace tovrel {

namespace {

// The words that start a path without being identifiers; `$crate` is how a
// declarative macro's crate root reaches the macro.
constexpr std::string_view kPathWords[] = {"crate", "self", "super", "Self", "$crate"};

bool is_path_word(const TokenTable& t, TokenIndex i) {
  if (!t.is_ident(i) || t.raw(i)) return false;
  for (std::string_view w : kPathWords) {
    if (t.text(i) == w) return true;
  }
  return false;
}

// A token that can be one segment of a path.
bool is_segment_word(const TokenTable& t, TokenIndex i) {
  return i != kNoToken && (is_identifier(t, i) || is_path_word(t, i));
}

// `<` opens generic arguments, but `<=` never does: `x as u32 <= y` is a
// comparison.
bool peek_generic_args(const Parser& p, const Cursor& c) {
  return peek_char(p, c, '<') && !p.peek_punct(c, "<=");
}

// `::` followed by a segment word: the path goes on.
bool peek_more_segments(const Parser& p, const Cursor& c) {
  return p.peek_punct(c, "::") && is_segment_word(p.tokens(), c.peek(2));
}

// The n-th token ahead is a lone `:`, not the start of `::`.
bool peek_single_colon(const Parser& p, const Cursor& c, unsigned n) {
  return peek_char(p, c, ':', n) && !p.peek_punct(c, "::", n);
}

// Finds the `>` that closes the list opened by the next `<` of `la`, and
// records the closer of every list nested in it on the way.
TokenIndex scan_closing_angle(Parser& p, Cursor la) {
  const TokenTable& t = p.tokens();
  std::vector<TokenIndex> open;
  bool after_minus = false;
  for (TokenIndex i = la.bump(); i != kNoToken; i = la.bump()) {
    if (t.is_punct_char(i, '<')) open.push_back(i);
    if (t.is_punct_char(i, '>') && !after_minus && !open.empty()) {
      p.set_closing_angle(open.back(), i);
      open.pop_back();
      if (open.empty()) return i;
    }
    after_minus = t.is_punct_char(i, '-') && t.spacing(i) == Spacing::Joint;
  }
  for (TokenIndex o : open) p.set_closing_angle(o, Parser::kUnclosedAngle);
  return Parser::kUnclosedAngle;
}

// From an identifier: `Name =`, `Name:`, `Name<'a> =` or `Name<T>:` start an
// associated item binding or constraint rather than a type. The generic
// arguments are stepped over by counting angle brackets (`->` is not one).
bool peek_assoc_item_arg(Parser& p, const Cursor& c) {
  const TokenTable& t = p.tokens();
  if (!is_identifier(t, c.peek())) return false;
  Cursor la = c;
  la.bump();
  if (peek_char(p, la, '<')) {
    TokenIndex close = p.closing_angle(la.peek());
    if (close == kNoToken) close = scan_closing_angle(p, la);
    if (close == Parser::kUnclosedAngle) return false;
    la = Cursor(t, close + 1, la.end(), la.group());
  }
  return (peek_char(p, la, '=') && !p.peek_punct(la, "==")) || peek_single_colon(p, la, 0);
}

// A type, or a constant where one can stand for a type.
bool parse_type_or_const(Parser& p, Cursor& c) {
  return peek_const_arg(p, c) ? parse_const_arg(p, c) : parse_type(p, c);
}

// Item = T, Item<'a> = T, Item: Bound
bool parse_assoc_item_arg(Parser& p, Cursor& c) {
  uint32_t n = p.open_node();
  TokenIndex begin = c.pos();
  c.bump();  // the name
  if (peek_char(p, c, '<') && !parse_generic_args(p, c)) return false;
  if (peek_char(p, c, '=')) {
    c.bump();
    if (!parse_type_or_const(p, c)) return false;
    p.close_node(NodeKind::AssocBinding, n, begin, c.pos());
    return true;
  }
  c.bump();  // `:`
  if (!parse_type_bounds(p, c, false)) return false;
  p.close_node(NodeKind::AssocConstraint, n, begin, c.pos());
  return true;
}

// 'a, T, 3, { N }, Item = T, Item: Bound
bool parse_generic_arg(Parser& p, Cursor& c) {
  if (p.peek_lifetime(c)) return parse_lifetime(p, c);
  if (peek_assoc_item_arg(p, c)) return parse_assoc_item_arg(p, c);
  return parse_type_or_const(p, c);
}

// (A, B) -> C, after `Fn`
bool parse_parenthesized_args(Parser& p, Cursor& c) {
  uint32_t n = p.open_node();
  TokenIndex begin = c.pos();
  Cursor inner = c.contents(c.bump());
  while (!inner.at_end()) {
    if (!parse_type(p, inner)) return false;
    if (!p.eat_punct(inner, ",")) break;
  }
  p.finish_group(inner);
  if (p.peek_punct(c, "->")) {
    uint32_t r = p.open_node();
    TokenIndex ret = c.pos();
    p.eat_punct(c, "->");
    if (!parse_type_no_bounds(p, c)) return false;
    p.close_node(NodeKind::ReturnType, r, ret, c.pos());
  }
  p.close_node(NodeKind::ParenthesizedArgs, n, begin, c.pos());
  return true;
}

// name, name::<T>, name<T> and name(A) -> B in types
bool parse_segment(Parser& p, Cursor& c, PathStyle style) {
  if (!is_segment_word(p.tokens(), c.peek())) return p.fail_expected(c, "identifier");
  uint32_t n = p.open_node();
  TokenIndex begin = c.pos();
  c.bump();
  if (style != PathStyle::Mod) {
    bool turbofish = p.peek_punct(c, "::") && peek_char(p, c, '<', 2);
    if (turbofish) {
      p.eat_punct(c, "::");
      if (!parse_generic_args(p, c)) return false;
    } else if (style == PathStyle::Type && peek_generic_args(p, c)) {
      if (!parse_generic_args(p, c)) return false;
    } else if (style == PathStyle::Type && p.peek_group(c, Delimiter::Parenthesis)) {
      if (!parse_parenthesized_args(p, c)) return false;
    }
  }
  p.close_node(NodeKind::PathSegment, n, begin, c.pos());
  return true;
}

// seg::seg::seg, after any leading `::` or qualified self type
bool parse_segments(Parser& p, Cursor& c, PathStyle style) {
  for (;;) {
    if (!parse_segment(p, c, style)) return false;
    if (peek_more_segments(p, c)) {
      p.eat_punct(c, "::");
      continue;
    }
    // A `use` tree goes on with `::{` or `::*`; elsewhere `::` needs a name.
    if (style != PathStyle::Mod && p.eat_punct(c, "::")) return p.fail_expected(c, "identifier");
    return true;
  }
}

// <T>, <T as Trait>, before `::`
bool parse_qualified_self(Parser& p, Cursor& c) {
  uint32_t n = p.open_node();
  TokenIndex begin = c.pos();
  c.bump();  // `<`
  if (!parse_type(p, c)) return false;
  if (p.eat_word(c, "as") && !parse_path(p, c, PathStyle::Type)) return false;
  if (!peek_char(p, c, '>')) return p.fail_expected(c, "`>`");
  c.bump();
  p.close_node(NodeKind::QualifiedPath, n, begin, c.pos());
  return p.expect_punct(c, "::");
}

}  // namespace

bool is_identifier(const TokenTable& t, TokenIndex i) {
  if (!t.is_ident(i)) return false;
  if (t.raw(i)) return true;
  std::string_view s = t.text(i);
  return s != "_" && s != "$crate" && !is_reserved_word(s);
}

bool peek_char(const Parser& p, const Cursor& c, char ch, unsigned n) {
  TokenIndex t = c.peek(n);
  return p.tokens().is_punct_char(t, ch);
}

bool peek_macro_args(const Parser& p, const Cursor& c) {
  return peek_char(p, c, '!') && p.tokens().is_group(c.peek(1));
}

void take_macro_args(Parser& p, Cursor& c) {
  c.bump();
  p.mark(c.bump(), Mark::Verbatim);
}

bool peek_path(const Parser& p, const Cursor& c, PathStyle style) {
  TokenIndex t = c.peek();
  if (t == kNoToken) return false;
  if (is_segment_word(p.tokens(), t)) return true;
  if (p.peek_punct(c, "::")) return true;
  return style != PathStyle::Mod && peek_generic_args(p, c);
}

// a::b, ::a, crate::a, <T as Tr>::X, a::<T>::b, Vec<T>, Fn(A) -> B
bool parse_path(Parser& p, Cursor& c, PathStyle style) {
  uint32_t n = p.open_node();
  TokenIndex begin = c.pos();
  if (style != PathStyle::Mod && peek_char(p, c, '<')) {
    if (!parse_qualified_self(p, c)) return false;
  } else {
    p.eat_punct(c, "::");
  }
  if (!parse_segments(p, c, style)) return false;
  p.close_node(NodeKind::Path, n, begin, c.pos());
  return true;
}

// <'a, T, 3, Item = U, Item: Bound>
bool parse_generic_args(Parser& p, Cursor& c) {
  uint32_t n = p.open_node();
  TokenIndex begin = c.pos();
  c.bump();  // `<`
  // Only the first character of `>>`, `>=` or `>>=` closes this list; the
  // rest is left for the enclosing list or the expression around it.
  while (!peek_char(p, c, '>')) {
    if (c.at_end()) return p.fail_expected(c, "`>`");
    if (!parse_generic_arg(p, c)) return false;
    if (!p.eat_punct(c, ",") && !peek_char(p, c, '>')) return p.fail_expected(c, "`,` or `>`");
  }
  c.bump();
  p.close_node(NodeKind::GenericArgs, n, begin, c.pos());
  return true;
}

// 3, -3, true, { N + 1 }
bool parse_const_arg(Parser& p, Cursor& c) {
  const TokenTable& t = p.tokens();
  uint32_t n = p.open_node();
  TokenIndex begin = c.pos();
  if (p.peek_group(c, Delimiter::Brace)) {
    if (!parse_block_expr(p, c)) return false;
  } else {
    if (peek_char(p, c, '-')) c.bump();
    TokenIndex lit = c.peek();
    if (lit == kNoToken ||
        !(t.is_literal(lit) || t.is_word(lit, "true") || t.is_word(lit, "false")))
      return p.fail_expected(c, "literal");
    c.bump();
  }
  p.close_node(NodeKind::ConstArg, n, begin, c.pos());
  return true;
}

bool peek_const_arg(const Parser& p, const Cursor& c) {
  const TokenTable& t = p.tokens();
  TokenIndex i = c.peek();
  return i != kNoToken && (t.is_literal(i) || t.is_word(i, "true") || t.is_word(i, "false") ||
                           t.is_punct_char(i, '-') || t.is_group_of(i, Delimiter::Brace));
}

bool parse_lifetime(Parser& p, Cursor& c) {
  uint32_t n = p.open_node();
  TokenIndex begin = c.pos();
  if (!p.eat_lifetime(c)) return p.fail_expected(c, "lifetime");
  p.close_node(NodeKind::Lifetime, n, begin, c.pos());
  return true;
}

}  // namespace tovrel
