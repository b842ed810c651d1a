#include "syntax/pat.h"

#include "syntax/attr.h"
#include "syntax/expr.h"
#include "syntax/path.h"

namespace tovrel {

namespace {

// What a parsed pattern can be followed by: only a literal or a path can
// start a range `a..=b`.
enum class PatForm : uint8_t { RangeStart, Other };

bool parse_pat(Parser& p, Cursor& c);
bool peek_range_op(const Parser& p, const Cursor& c) {
  return p.peek_punct(c, "..");
}
bool parse_pat_no_range(Parser& p, Cursor& c, PatForm* form);

// The `|` between alternatives; `||` and `|=` are not one.
bool peek_or_bar(const Parser& p, const Cursor& c) {
  if (!peek_char(p, c, '|')) return false;
  if (p.tokens().spacing(c.peek()) == Spacing::Alone) return true;
  return !peek_char(p, c, '|', 1) && !peek_char(p, c, '=', 1);
}

bool is_literal_word(const TokenTable& t, TokenIndex i) {
  return t.is_word(i, "true") || t.is_word(i, "false");
}

// A literal, `-` and a literal, `true`, `false`.
bool peek_literal(const Parser& p, const Cursor& c) {
  const TokenTable& t = p.tokens();
  TokenIndex i = c.peek();
  return i != kNoToken && (t.is_literal(i) || is_literal_word(t, i) || t.is_punct_char(i, '-'));
}

// 1, -1, 'a', b"x", true
bool parse_literal_pat(Parser& p, Cursor& c) {
  const TokenTable& t = p.tokens();
  NodeStart s = start_node(p, c);
  if (peek_char(p, c, '-')) c.bump();
  TokenIndex i = c.peek();
  if (i == kNoToken || !(t.is_literal(i) || is_literal_word(t, i)))
    return p.fail_expected(c, "literal");
  c.bump();
  return finish_node(p, c, NodeKind::PatLiteral, s);
}

bool peek_range_end(const Parser& p, const Cursor& c) {
  return peek_literal(p, c) || peek_path(p, c, PathStyle::Expr);
}

// The end of a range: a literal or a path.
bool parse_range_end(Parser& p, Cursor& c) {
  if (peek_literal(p, c)) return parse_literal_pat(p, c);
  if (!peek_path(p, c, PathStyle::Expr)) return p.fail_expected(c, "range end");
  NodeStart s = start_node(p, c);
  if (!parse_path(p, c, PathStyle::Expr)) return false;
  return finish_node(p, c, NodeKind::PatPath, s);
}

// `..=` `...` `..`, then the end where one is needed or written.
bool parse_range_rest(Parser& p, Cursor& c) {
  if (p.eat_punct(c, "...") || p.eat_punct(c, "..=")) return parse_range_end(p, c);
  p.eat_punct(c, "..");
  return !peek_range_end(p, c) || parse_range_end(p, c);
}

// The elements of a tuple, slice or tuple struct: `a, b | c, .., d,`.
// Returns the number of elements and whether a comma followed the last.
bool parse_pat_list(Parser& p, Cursor& inner, unsigned* count, bool* trailing_comma) {
  *count = 0;
  *trailing_comma = false;
  while (!inner.at_end()) {
    if (!parse_pattern(p, inner)) return false;
    ++*count;
    *trailing_comma = p.eat_punct(inner, ",");
    if (!*trailing_comma) break;
  }
  p.finish_group(inner);
  return true;
}

// (), (a,), (a, b), (..), (a)
bool parse_paren_pat(Parser& p, Cursor& c) {
  NodeStart s = start_node(p, c);
  Cursor inner = c.contents(c.bump());
  unsigned count;
  bool comma;
  if (!parse_pat_list(p, inner, &count, &comma)) return false;
  bool paren = count == 1 && !comma && p.nodes().back().kind != NodeKind::PatRest;
  return finish_node(p, c, paren ? NodeKind::PatParen : NodeKind::PatTuple, s);
}

// [a, b @ .., c]
bool parse_slice_pat(Parser& p, Cursor& c) {
  NodeStart s = start_node(p, c);
  Cursor inner = c.contents(c.bump());
  unsigned count;
  bool comma;
  if (!parse_pat_list(p, inner, &count, &comma)) return false;
  return finish_node(p, c, NodeKind::PatSlice, s);
}

// ref mut x @ sub, after any `box`
bool parse_ident_pat(Parser& p, Cursor& c) {
  NodeStart s = start_node(p, c);
  p.eat_word(c, "ref");
  p.eat_word(c, "mut");
  if (!is_identifier(p.tokens(), c.peek())) return p.fail_expected(c, "identifier");
  c.bump();
  if (peek_char(p, c, '@')) {
    c.bump();
    if (!parse_pat(p, c)) return false;
  }
  return finish_node(p, c, NodeKind::PatIdent, s);
}

// #[attr] a, #[attr] ref mut b, c: pat, 0: pat, box d
bool parse_field_pat(Parser& p, Cursor& c) {
  const TokenTable& t = p.tokens();
  NodeStart s = start_node(p, c);
  if (!parse_outer_attributes(p, c, nullptr)) return false;
  if (p.peek_punct(c, "..")) {
    p.eat_punct(c, "..");
    return finish_node(p, c, NodeKind::PatRest, s);
  }
  TokenIndex name = c.peek();
  bool named = name != kNoToken && (is_identifier(t, name) || t.is_literal(name)) &&
               peek_char(p, c, ':', 1) && !p.peek_punct(c, "::", 1);
  if (named) {
    c.bump();
    c.bump();
    if (!parse_pattern(p, c)) return false;
  } else {
    NodeStart b = start_node(p, c);
    bool boxed = p.eat_word(c, "box");
    if (!parse_ident_pat(p, c)) return false;
    if (boxed) finish_node(p, c, NodeKind::PatBox, b);
  }
  return finish_node(p, c, NodeKind::PatField, s);
}

// Path { a, b: p, .. }, after the path
bool parse_struct_pat_fields(Parser& p, Cursor& c) {
  Cursor inner = c.contents(c.bump());
  while (!inner.at_end()) {
    if (!parse_field_pat(p, inner)) return false;
    if (p.nodes().back().kind == NodeKind::PatRest) break;
    if (!p.eat_punct(inner, ",")) break;
  }
  p.finish_group(inner);
  return true;
}

// a::B, a::B { .. }, a::B(..), m!(tokens), <T as Tr>::C
bool parse_path_pat(Parser& p, Cursor& c, PatForm* form) {
  NodeStart s = start_node(p, c);
  if (!parse_path(p, c, PathStyle::Expr)) return false;
  if (p.peek_group(c, Delimiter::Brace)) {
    if (!parse_struct_pat_fields(p, c)) return false;
    return finish_node(p, c, NodeKind::PatStruct, s);
  }
  if (p.peek_group(c, Delimiter::Parenthesis)) {
    unsigned count;
    bool comma;
    Cursor inner = c.contents(c.bump());
    if (!parse_pat_list(p, inner, &count, &comma)) return false;
    return finish_node(p, c, NodeKind::PatTupleStruct, s);
  }
  if (peek_macro_args(p, c)) {
    take_macro_args(p, c);
    return finish_node(p, c, NodeKind::PatMacro, s);
  }
  *form = PatForm::RangeStart;
  return finish_node(p, c, NodeKind::PatPath, s);
}

// An identifier that binds a name: not a path, a struct, a tuple struct, a
// macro or the start of a range.
bool peek_binding(const Parser& p, const Cursor& c) {
  const TokenTable& t = p.tokens();
  if (!is_identifier(t, c.peek())) return false;
  TokenIndex next = c.peek(1);
  if (next == kNoToken) return true;
  if (t.is_group_of(next, Delimiter::Parenthesis) || t.is_group_of(next, Delimiter::Brace))
    return false;
  if (t.is_punct_char(next, '!')) return !t.is_group(c.peek(2));
  return !p.peek_punct(c, "::", 1) && !p.peek_punct(c, "..", 1);
}

// &p, &mut p, box p: the inner pattern takes no range, except one that a
// macro substituted as a whole.
bool parse_subpattern(Parser& p, Cursor& c);

// The pattern after `&` or `box`; `&0..=9` could mean `&(0..=9)` or
// `(&0)..=9`, and is refused.
bool parse_prefixed_subpattern(Parser& p, Cursor& c) {
  if (!parse_subpattern(p, c)) return false;
  if (peek_range_op(p, c))
    return p.fail_at(c.peek(), "the range pattern here has ambiguous interpretation");
  return true;
}

// &p, &mut p; `&&p` is two references, each `&` written alone.
bool parse_ref_pat(Parser& p, Cursor& c) {
  NodeStart s = start_node(p, c);
  c.bump();  // one `&`, also of a `&&`
  p.eat_word(c, "mut");
  if (!parse_prefixed_subpattern(p, c)) return false;
  return finish_node(p, c, NodeKind::PatRef, s);
}

// box p
bool parse_box_pat(Parser& p, Cursor& c) {
  NodeStart s = start_node(p, c);
  c.bump();
  if (!parse_prefixed_subpattern(p, c)) return false;
  return finish_node(p, c, NodeKind::PatBox, s);
}

// const { expr }
bool parse_const_block_pat(Parser& p, Cursor& c) {
  NodeStart s = start_node(p, c);
  c.bump();
  if (!parse_block_expr(p, c)) return false;
  return finish_node(p, c, NodeKind::PatConst, s);
}

bool parse_wild_pat(Parser& p, Cursor& c) {
  NodeStart s = start_node(p, c);
  c.bump();
  return finish_node(p, c, NodeKind::PatWild, s);
}

bool parse_pat_no_range(Parser& p, Cursor& c, PatForm* form) {
  const TokenTable& t = p.tokens();
  TokenIndex i = c.peek();
  *form = PatForm::Other;
  if (i == kNoToken) return p.fail_expected(c, "pattern");
  if (t.is_word(i, "_")) return parse_wild_pat(p, c);
  if (t.is_punct_char(i, '&')) return parse_ref_pat(p, c);
  if (t.is_group_of(i, Delimiter::Parenthesis)) return parse_paren_pat(p, c);
  if (t.is_group_of(i, Delimiter::Bracket)) return parse_slice_pat(p, c);
  if (peek_literal(p, c)) {
    *form = PatForm::RangeStart;
    return parse_literal_pat(p, c);
  }
  if (t.is_word(i, "box")) return parse_box_pat(p, c);
  if (t.is_word(i, "const") && p.peek_group(c, Delimiter::Brace, 1))
    return parse_const_block_pat(p, c);
  if (t.is_word(i, "ref") || t.is_word(i, "mut") || peek_binding(p, c))
    return parse_ident_pat(p, c);
  if (peek_path(p, c, PathStyle::Expr)) return parse_path_pat(p, c, form);
  return p.fail_expected(c, "pattern");
}

// A pattern fragment substituted by a declarative macro arrives in an
// invisible group and stays one pattern: `&$p` with `$p` = `A | B` is written
// back as `&(A | B)`.
bool parse_pat_fragment(Parser& p, Cursor& c) {
  const TokenTable& t = p.tokens();
  TokenIndex g = c.pos();
  Cursor inner = c.contents(g);
  if (!parse_pattern(p, inner)) return false;
  p.finish_group(inner);
  NodeKind k = p.nodes().back().kind;
  if (k == NodeKind::PatOr || k == NodeKind::PatRange) p.mark(g, Mark::Parenthesize);
  c = Cursor(t, t.subtree_end(g), c.end(), c.group());
  return true;
}

bool parse_subpattern(Parser& p, Cursor& c) {
  Nesting nest(p, c);
  if (!nest) return false;
  TokenIndex g = c.pos();
  if (g < c.end() && p.tokens().is_invisible(g) && !c.contents(g).at_end())
    return parse_pat_fragment(p, c);
  PatForm form;
  return parse_pat_no_range(p, c, &form);
}

// One alternative: a range, `..`, or any other pattern.
bool parse_pat(Parser& p, Cursor& c) {
  Nesting nest(p, c);
  if (!nest) return false;
  NodeStart s = start_node(p, c);
  if (p.peek_punct(c, "..=") || p.peek_punct(c, "...")) {
    if (!parse_range_rest(p, c)) return false;
    return finish_node(p, c, NodeKind::PatRange, s);
  }
  if (p.eat_punct(c, "..")) {
    if (!peek_range_end(p, c)) return finish_node(p, c, NodeKind::PatRest, s);
    if (!parse_range_end(p, c)) return false;
    return finish_node(p, c, NodeKind::PatRange, s);
  }
  PatForm form;
  if (!parse_pat_no_range(p, c, &form)) return false;
  if (form != PatForm::RangeStart || !peek_range_op(p, c)) return true;
  if (!parse_range_rest(p, c)) return false;
  return finish_node(p, c, NodeKind::PatRange, s);
}

}  // namespace

// a | b | c, with a leading `|` allowed
bool parse_pattern(Parser& p, Cursor& c) {
  NodeStart s = start_node(p, c);
  bool leading = peek_or_bar(p, c);
  if (leading) c.bump();
  if (!parse_pat(p, c)) return false;
  bool alternatives = leading;
  while (peek_or_bar(p, c)) {
    c.bump();
    if (!parse_pat(p, c)) return false;
    alternatives = true;
  }
  if (alternatives) finish_node(p, c, NodeKind::PatOr, s);
  return true;
}

bool parse_pattern_no_top_alt(Parser& p, Cursor& c) {
  return parse_pat(p, c);
}

}  // namespace tovrel
