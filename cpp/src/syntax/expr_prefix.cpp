// The operands of the binary operators: outer attributes, the unary
// operators `-` `!` `*` `&` `&mut` `&raw const` `&raw mut`, and prefix
// ranges `..b` `..=b` `..`.
#include <string_view>
#include <vector>

#include "syntax/attr.h"
#include "syntax/expr.h"
#include "syntax/expr_rules.h"
#include "syntax/keywords.h"

namespace tovrel {

namespace {

// Words that cannot begin an expression (all others are paths or begin one
// of the keyword forms).
constexpr std::string_view kNotExpressionStart[] = {
    "as",       "else", "enum",     "extern",  "fn",      "impl",  "in",    "mod",
    "pub",      "ref",  "static",   "struct",  "trait",   "type",  "use",   "where",
    "mut",      "dyn",  "abstract", "become",  "box",     "do",    "final", "macro",
    "override", "priv", "typeof",   "unsized", "virtual", "yield",
};

bool word_begins_expr(const TokenTable& t, TokenIndex i) {
  if (t.raw(i)) return true;
  std::string_view text = t.text(i);
  // The words of the list are all reserved: a name needs no search.
  if (!is_reserved_word(text)) return true;
  for (std::string_view w : kNotExpressionStart) {
    if (w == text) return false;
  }
  return true;
}

struct Prefix {
  NodeStart start;
  NodeKind kind;
};

// Consumes one unary operator, if one is next, and names its node.
bool eat_prefix_operator(Parser& p, Cursor& c, NodeKind* kind) {
  if (p.eat_punct(c, "-") || p.eat_punct(c, "!") || p.eat_punct(c, "*")) {
    *kind = NodeKind::ExprUnary;
    return true;
  }
  // `&&x` is two borrows: each `&` is taken alone.
  if (!p.eat_punct(c, "&")) return false;
  if (p.peek_word(c, "raw") && (p.peek_word(c, "const", 1) || p.peek_word(c, "mut", 1))) {
    c.bump();
    c.bump();
    *kind = NodeKind::ExprRawRef;
    return true;
  }
  p.eat_word(c, "mut");
  *kind = NodeKind::ExprRef;
  return true;
}

// ..b, ..=b, .. (the end binds tighter than `||`). At the start of a
// statement the end is read as the statement's start, as the compiler does:
// `..{} (x)` is not a call.
bool parse_prefix_range(Parser& p, Cursor& c, ExprContext ctx, NodeStart s) {
  TokenIndex op = c.peek();
  if (p.peek_punct(c, "...")) return p.fail_at(op, "unexpected `...`, use `..=` for a range");
  bool inclusive = p.eat_punct(c, "..=");
  if (!inclusive) p.eat_punct(c, "..");
  if (peek_range_end(p, c, ctx)) {
    ExprContext end = inner_context(ctx);
    if (ctx.start != ExprStart::Inner) end.start = ExprStart::Arm;
    if (!parse_expr_with(p, c, end, Prec::Or, nullptr)) return false;
  } else if (inclusive) {
    return p.fail_at(op, "inclusive range with no end");
  }
  p.close_node(NodeKind::ExprRange, s.node, s.begin, c.pos());
  return true;
}

bool parse_attributes_if_any(Parser& p, Cursor& c) {
  if (!p.peek_punct(c, "#")) return true;
  return parse_outer_attributes(p, c, nullptr);
}

}  // namespace

bool peek_expr(const Parser& p, const Cursor& c) {
  TokenIndex i = c.peek();
  if (i == kNoToken) return false;
  const TokenTable& t = p.tokens();
  switch (t.kind(i)) {
    case TokenKind::Literal:
    case TokenKind::Group:
      return true;
    case TokenKind::Ident:
      return word_begins_expr(t, i);
    case TokenKind::Punct:
      break;
  }
  // A prefix operator, `<` of a qualified path, `#` of an attribute, `..`,
  // `::` or a label; but `-=`, `!=`, `<=`, `<<=` ... are operators of their
  // own.
  switch (t.punct(i)) {
    case '-':
      return !p.peek_punct(c, "-=");
    case '*':
      return !p.peek_punct(c, "*=");
    case '&':
      return !p.peek_punct(c, "&=");
    case '|':
      return !p.peek_punct(c, "|=");
    case '!':
      return !p.peek_punct(c, "!=");
    case '<':
      return !p.peek_punct(c, "<=") && !p.peek_punct(c, "<<=");
    case '#':
      return true;
    case '.':
      return p.peek_punct(c, "..");
    case ':':
      return p.peek_punct(c, "::");
    case '\'':
      return p.peek_lifetime(c);
    default:
      return false;
  }
}

bool peek_range_end(const Parser& p, const Cursor& c, ExprContext ctx) {
  if (ctx.no_struct && p.peek_group(c, Delimiter::Brace)) return false;
  return peek_expr(p, c);
}

// #[attr] - ! * & &mut &raw const  operand
bool parse_operand(Parser& p, Cursor& c, ExprContext ctx, bool* complete) {
  // A fragment is one operand: its operators stay inside it.
  if (at_fragment(c)) return parse_postfix_expr(p, c, ctx, start_node(p, c), complete);
  NodeStart s = start_node(p, c);
  if (!parse_attributes_if_any(p, c)) return false;
  if (p.peek_punct(c, "..")) {
    if (p.open_node() != s.node) {
      return p.fail_at(c.peek(), "attributes are not allowed on a range that starts with `..`");
    }
    return parse_prefix_range(p, c, ctx, s);
  }
  std::vector<Prefix> prefixes;
  NodeKind kind;
  while (!at_fragment(c) && eat_prefix_operator(p, c, &kind)) {
    prefixes.push_back({s, kind});
    s = start_node(p, c);
    if (!at_fragment(c) && !parse_attributes_if_any(p, c)) return false;
  }
  ExprContext operand = ctx;
  if (!prefixes.empty()) {
    operand = inner_context(ctx);
    if (ctx.start != ExprStart::Inner) operand.start = ExprStart::Arm;
  }
  if (!prefixes.empty() && !at_fragment(c) && p.peek_punct(c, "..")) {
    if (!parse_prefix_range(p, c, operand, s)) return false;
  } else if (!parse_postfix_expr(p, c, operand, s, complete)) {
    return false;
  }
  if (!prefixes.empty() && complete) *complete = false;
  for (size_t k = prefixes.size(); k > 0; --k) {
    const Prefix& pre = prefixes[k - 1];
    p.close_node(pre.kind, pre.start.node, pre.start.begin, c.pos());
  }
  return true;
}

}  // namespace tovrel
