/*
 * Parses functions from a token cursor, closing syntax nodes as it goes and recording where the
 * parts lie as token indices. parse_function_item reads attributes, visibility, signature and body
 * in source order, then refuses tokens that remain. parse_signature also works without an output,
 * for callers that want just the nodes. Parameters and body are groups: the outer cursor steps
 * over the group while a second one walks its contents and is then passed to finish_group. A false
 * return stops each caller in turn.
 */
#include "syntax/function.h"

#include "syntax/ident.h"
#include "syntax/pat.h"
#include "syntax/stmt.h"
#include "syntax/ty.h"

namespace tovrel {

namespace {

// Judges by the first characters of the literal's text: `"C"`, `r"C"` and `r#"C"#` pass, while
// `b"C"` and `1` do not.
bool is_abi_string(const TokenTable& t, TokenIndex i) {
  if (!t.is_literal(i)) return false;
  std::string_view s = t.text(i);
  return !s.empty() &&
         (s[0] == '"' || (s[0] == 'r' && s.size() > 1 && (s[1] == '"' || s[1] == '#')));
}

// const async unsafe extern "abi"
void parse_qualifiers(Parser& p, Cursor& c, Signature& s) {
  // Each qualifier is optional but the order is fixed. In `unsafe const fn` the `const` stays
  // unread, and parse_signature then fails there, expecting `fn`.
  const TokenTable& t = p.tokens();
  if (p.peek_word(c, "const")) s.const_kw = c.bump();
  if (p.peek_word(c, "async")) s.async_kw = c.bump();
  if (p.peek_word(c, "unsafe")) s.unsafe_kw = c.bump();
  if (p.peek_word(c, "extern")) {
    s.extern_kw = c.bump();
    if (is_abi_string(t, c.peek())) s.abi = c.bump();
  }
}

// The tokens of a receiver from the n-th token on: `self`, `mut self`,
// `&self`, `&'a mut self`; not `self::path`.
bool peek_receiver(const Parser& p, const Cursor& c) {
  // Offset of the token where `self` should be. For `&'a mut self` it goes to 1 after `&`, 3 after
  // the two tokens of the lifetime and 4 after `mut`.
  unsigned n = 0;
  if (p.peek_punct(c, "&")) {
    ++n;
    if (p.peek_lifetime(c, n)) n += 2;
    if (p.peek_word(c, "mut", n)) ++n;
  } else if (p.peek_word(c, "mut")) {
    ++n;
  }
  return p.peek_word(c, "self", n) && !p.peek_punct(c, "::", n + 1);
}

// self, mut self, &self, &'a mut self, self: Box<Self>
bool parse_receiver(Parser& p, Cursor& c) {
  // Relies on peek_receiver having matched, so `self` is bumped without a test.
  uint32_t n = p.open_node();
  TokenIndex begin = c.pos();
  bool by_ref = p.eat_punct(c, "&");
  if (by_ref) p.eat_lifetime(c);
  p.eat_word(c, "mut");
  c.bump();  // self
  // A type may follow only the forms without `&`. In `&self: T` the `:` stays unread, and
  // parse_fn_params then fails, expecting a comma.
  if (!by_ref && p.eat_punct(c, ":") && !parse_type(p, c)) return false;
  p.close_node(NodeKind::SelfParam, n, begin, c.pos());
  return true;
}

// pat: Type, pat: ..., or ...
bool parse_param(Parser& p, Cursor& c, bool first, bool* variadic) {
  uint32_t n = p.open_node();
  TokenIndex begin = c.pos();
  if (!parse_outer_attributes(p, c, nullptr)) return false;
  if (p.eat_punct(c, "...")) {
    *variadic = true;
    p.close_node(NodeKind::Variadic, n, begin, c.pos());
    return true;
  }
  if (peek_receiver(p, c)) {
    if (!first) {
      TokenIndex self = c.peek(p.peek_word(c, "self") ? 0 : 1);
      return p.fail_at(self, "`self` is only allowed as the first parameter");
    }
    if (!parse_receiver(p, c)) return false;
    // A receiver gets two nodes: SelfParam for its own tokens, inside a Param that also covers its
    // attributes.
    p.close_node(NodeKind::Param, n, begin, c.pos());
    return true;
  }
  if (!parse_pattern_no_top_alt(p, c)) return false;
  if (!p.expect_punct(c, ":")) return false;
  if (p.eat_punct(c, "...")) {
    *variadic = true;
    p.close_node(NodeKind::Variadic, n, begin, c.pos());
    return true;
  }
  if (!parse_type(p, c)) return false;
  p.close_node(NodeKind::Param, n, begin, c.pos());
  return true;
}

}  // namespace

// (&self, a: A, b: B, ...)
bool parse_fn_params(Parser& p, Cursor& c) {
  bool first = true;
  while (!c.at_end()) {
    bool variadic = false;
    if (!parse_param(p, c, first, &variadic)) return false;
    first = false;
    // Leaves the loop after a last parameter without a comma. With a trailing comma, as in `(a:
    // A,)`, the loop condition ends it instead.
    if (c.at_end()) break;
    if (!p.eat_punct(c, ",")) return p.fail_expected(c, "`,` or `)`");
    if (variadic) break;  // anything after the variadic's comma is a leftover
  }
  return true;
}

// const async unsafe extern "C" fn name<T>(params) -> R where T: Copy
bool parse_signature(Parser& p, Cursor& c, Signature* out, NameRule rule) {
  // Filled locally and moved to `out` at the end, so a failed parse leaves the caller's Signature
  // as it was.
  Signature s;
  uint32_t n = p.open_node();
  TokenIndex begin = c.pos();
  parse_qualifiers(p, c, s);
  if (!p.peek_word(c, "fn")) return p.fail_expected(c, "`fn`");
  s.fn_kw = c.bump();
  bool named =
      rule == NameRule::Annotated ? parse_name(p, c, &s.name) : parse_item_name(p, c, &s.name);
  if (!named) return false;
  if (p.peek_punct(c, "<")) {
    // Set by the `<` alone, so it is true for an empty `<>` as well.
    s.has_generics = true;
    if (!parse_generic_params(p, c, &s.generics)) return false;
  }
  if (!p.peek_group(c, Delimiter::Parenthesis)) return p.fail_expected(c, "parentheses");
  s.params = c.bump();
  Cursor params = c.contents(s.params);
  if (!parse_fn_params(p, params)) return false;
  p.finish_group(params);
  if (p.peek_punct(c, "->")) {
    uint32_t r = p.open_node();
    // The range starts at the `->` itself and ends at the position after the type. Without an
    // arrow both ends stay kNoToken.
    s.ret_begin = c.pos();
    p.eat_punct(c, "->");
    if (!parse_type(p, c)) return false;
    s.ret_end = c.pos();
    p.close_node(NodeKind::ReturnType, r, s.ret_begin, s.ret_end);
  }
  if (p.peek_word(c, "where") && !parse_where_clause(p, c, &s.where)) return false;
  p.close_node(NodeKind::Signature, n, begin, c.pos());
  s.begin = begin;
  s.end = c.pos();
  if (out) *out = std::move(s);
  return true;
}

namespace {

// { #![inner] statements }
bool parse_body(Parser& p, Cursor& c, FunctionItem& f) {
  if (!p.peek_group(c, Delimiter::Brace)) return p.fail_expected(c, "curly braces");
  uint32_t n = p.open_node();
  TokenIndex begin = c.pos();
  f.body.brace = c.bump();
  Cursor inner = c.contents(f.body.brace);
  if (!parse_inner_attributes(p, inner, &f.attrs)) return false;
  // Read after the inner attributes, so they are outside the statements: in `{ #![a] x }` it is
  // the position of `x`.
  f.body.stmts_begin = inner.pos();
  if (!parse_statements(p, inner)) return false;
  p.finish_group(inner);
  p.close_node(NodeKind::Block, n, begin, c.pos());
  return true;
}

}  // namespace

// #[attr] pub fn name() {}
bool parse_function_item(Parser& p, Cursor& c, FunctionItem* out) {
  uint32_t n = p.open_node();
  TokenIndex begin = c.pos();
  // Unlike in parse_signature, `out` must not be null. It is filled in place, so after a failure
  // it may hold some of the parts.
  FunctionItem& f = *out;
  if (!parse_outer_attributes(p, c, &f.attrs)) return false;
  if (!parse_visibility(p, c, &f.vis)) return false;
  if (!parse_signature(p, c, &f.sig, NameRule::Annotated)) return false;
  if (!parse_body(p, c, f)) return false;
  p.close_node(NodeKind::Function, n, begin, c.pos());
  // Asked for once the whole function has been read, so an error that stopped an earlier step is
  // reported in its place.
  if (std::optional<ParseError> leftover = p.leftover_error()) return p.fail(std::move(*leftover));
  TokenIndex trailing = c.peek();
  // One function is the whole input: in `fn a() {} fn b() {}` the second `fn` is the unexpected
  // token.
  if (trailing != kNoToken) {
    SpanId at = p.tokens().whole_span(trailing);
    return p.fail({"unexpected token", at, at});
  }
  return true;
}

}  // namespace tovrel
