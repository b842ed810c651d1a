// Expressions: the entry points and the binary operators, by precedence
// climbing over an explicit stack of pending operators, so that a chain of
// any length is a loop and nesting only grows with parentheses and blocks.
#include "syntax/expr.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "syntax/expr_rules.h"
#include "syntax/ty.h"

namespace tovrel {

namespace {

struct BinaryOp {
  std::string_view text;
  Prec prec;
  NodeKind kind;
};

// Grouped by first character, the longest spelling first in each group, so
// that `<<=` is not read as `<<` or `<`. The entries with Prec::Lowest end an
// expression: `=>` ends a match arm's pattern or guard, `->` is no operator.
constexpr BinaryOp kBinaryOps[] = {
    {"<<=", Prec::Assign, NodeKind::ExprCompoundAssign},
    {"<=", Prec::Compare, NodeKind::ExprBinary},
    {"<<", Prec::Shift, NodeKind::ExprBinary},
    {"<", Prec::Compare, NodeKind::ExprBinary},
    {">>=", Prec::Assign, NodeKind::ExprCompoundAssign},
    {">=", Prec::Compare, NodeKind::ExprBinary},
    {">>", Prec::Shift, NodeKind::ExprBinary},
    {">", Prec::Compare, NodeKind::ExprBinary},
    {"...", Prec::Range, NodeKind::ExprRange},
    {"..=", Prec::Range, NodeKind::ExprRange},
    {"..", Prec::Range, NodeKind::ExprRange},
    {"=>", Prec::Lowest, NodeKind::ExprBinary},
    {"==", Prec::Compare, NodeKind::ExprBinary},
    {"=", Prec::Assign, NodeKind::ExprAssign},
    {"->", Prec::Lowest, NodeKind::ExprBinary},
    {"-=", Prec::Assign, NodeKind::ExprCompoundAssign},
    {"-", Prec::Sum, NodeKind::ExprBinary},
    {"!=", Prec::Compare, NodeKind::ExprBinary},
    {"&&", Prec::And, NodeKind::ExprBinary},
    {"&=", Prec::Assign, NodeKind::ExprCompoundAssign},
    {"&", Prec::BitAnd, NodeKind::ExprBinary},
    {"||", Prec::Or, NodeKind::ExprBinary},
    {"|=", Prec::Assign, NodeKind::ExprCompoundAssign},
    {"|", Prec::BitOr, NodeKind::ExprBinary},
    {"+=", Prec::Assign, NodeKind::ExprCompoundAssign},
    {"+", Prec::Sum, NodeKind::ExprBinary},
    {"*=", Prec::Assign, NodeKind::ExprCompoundAssign},
    {"*", Prec::Product, NodeKind::ExprBinary},
    {"/=", Prec::Assign, NodeKind::ExprCompoundAssign},
    {"/", Prec::Product, NodeKind::ExprBinary},
    {"%=", Prec::Assign, NodeKind::ExprCompoundAssign},
    {"%", Prec::Product, NodeKind::ExprBinary},
    {"^=", Prec::Assign, NodeKind::ExprCompoundAssign},
    {"^", Prec::BitXor, NodeKind::ExprBinary},
};
constexpr size_t kBinaryOpCount = sizeof(kBinaryOps) / sizeof(kBinaryOps[0]);

// Where each ASCII character's group starts in kBinaryOps (kBinaryOpCount
// for a character that begins no operator), computed at compile time.
struct OpIndex {
  uint8_t start[128];
};

constexpr OpIndex make_op_index() {
  OpIndex index{};
  for (uint8_t& s : index.start) s = kBinaryOpCount;
  for (size_t k = kBinaryOpCount; k-- > 0;) {
    index.start[static_cast<unsigned char>(kBinaryOps[k].text[0])] = static_cast<uint8_t>(k);
  }
  return index;
}

constexpr OpIndex kOpIndex = make_op_index();

constexpr BinaryOp kCast = {"as", Prec::Cast, NodeKind::ExprCast};

// The binary operator next in `c`, or null.
const BinaryOp* peek_binary_op(const Parser& p, const Cursor& c) {
  TokenIndex t = c.peek();
  if (!p.tokens().is_punct(t)) return p.peek_word(c, "as") ? &kCast : nullptr;
  char32_t first = p.tokens().punct(t);
  if (first >= 128) return nullptr;
  for (size_t k = kOpIndex.start[first];
       k < kBinaryOpCount && static_cast<char32_t>(kBinaryOps[k].text[0]) == first; ++k) {
    const BinaryOp& op = kBinaryOps[k];
    if (p.peek_punct(c, op.text)) return op.prec == Prec::Lowest ? nullptr : &op;
  }
  return nullptr;
}

// A postfix operator straight after a cast would apply to the type's
// last part as a reader sees it; the compiler asks for parentheses.
const char* cast_suffix_refusal(const Parser& p, const Cursor& c) {
  if (p.peek_punct(c, "?")) return "cast cannot be followed by `?`";
  if (p.peek_group(c, Delimiter::Bracket)) return "cast cannot be followed by indexing";
  if (!p.peek_punct(c, ".") || p.peek_punct(c, "..")) return nullptr;
  if (p.peek_word(c, "await", 1)) return "cast cannot be followed by `.await`";
  if (p.peek_group(c, Delimiter::Parenthesis, 2) || p.peek_punct(c, "::", 2)) {
    return "cast cannot be followed by a method call";
  }
  return "cast cannot be followed by a field access";
}

// An operator whose left operand is complete and whose right one is next.
struct Pending {
  NodeStart lhs;
  const BinaryOp* op;
};

class BinaryChain {
 public:
  BinaryChain(Parser& p, Cursor& c, ExprContext ctx) : p_(p), c_(c), ctx_(ctx) {}

  bool parse(Prec min, bool* complete);

 private:
  bool parse_next_operand(const BinaryOp* after);
  bool parse_range_op(const BinaryOp* op);
  bool parse_cast();
  void reduce_while(bool (*binds)(Prec top, Prec incoming), Prec incoming);
  void reduce_all() {
    while (!stack_.empty()) pop();
  }
  void pop() {
    Pending top = stack_.back();
    stack_.pop_back();
    p_.close_node(top.op->kind, top.lhs.node, top.lhs.begin, c_.pos());
    operand_ = top.lhs;
  }
  bool let_allowed_after(const BinaryOp* op) const;
  void end_range() { range_done_ = --range_ends_left_ == 0; }

  Parser& p_;
  Cursor& c_;
  ExprContext ctx_;
  NodeStart operand_{0, 0};  // where the current left operand's node opened
  std::vector<Pending> stack_;
  bool range_done_ = false;  // a range ended at the bottom of the stack
  // How many ranges may end at the bottom of the stack before the expression
  // ends: the compiler continues a macro statement (`m!() .. a .. b;`) with
  // one chain more than any other.
  unsigned range_ends_left_ = 1;
  // Where a chain of comparisons (`a < b < c`) began, once one is seen.
  TokenIndex chained_from_ = kNoToken;
};

bool BinaryChain::parse(Prec min, bool* complete) {
  operand_ = start_node(p_, c_);
  // No operator continues a range that starts the chain: `..a = b` is refused.
  bool prefix_range = !at_fragment(c_) && p_.peek_punct(c_, "..");
  if (ctx_.start == ExprStart::Statement && peek_macro_call(p_, c_)) range_ends_left_ = 2;
  bool done = false;
  if (!parse_operand(p_, c_, ctx_, &done)) return false;
  if (complete) *complete = done;
  if (done || prefix_range) return true;
  while (!range_done_) {
    const BinaryOp* op = peek_binary_op(p_, c_);
    if (chained_from_ != kNoToken && (op == nullptr || op->prec < Prec::Compare)) break;
    if (op == nullptr || op->prec < min) break;
    if (op->prec == Prec::Cast) {
      if (!parse_cast()) return false;
      continue;
    }
    if (op->prec == Prec::Compare) {
      reduce_while([](Prec top, Prec in) { return top > in; }, op->prec);
      // A chain is read to its end and then refused as a whole.
      if (!stack_.empty() && stack_.back().op->prec == Prec::Compare && chained_from_ == kNoToken) {
        chained_from_ = stack_.back().lhs.begin;
      }
    } else if (op->prec == Prec::Assign) {
      reduce_while([](Prec top, Prec in) { return top > in; }, op->prec);
    } else {
      reduce_while([](Prec top, Prec in) { return top >= in; }, op->prec);
    }
    if (range_done_) break;
    if (op->prec == Prec::Range) {
      if (!parse_range_op(op)) return false;
      continue;
    }
    p_.eat_punct(c_, op->text);
    stack_.push_back({operand_, op});
    if (!parse_next_operand(op)) return false;
  }
  if (chained_from_ != kNoToken) {
    return p_.fail_since(chained_from_, c_, "comparison operators cannot be chained");
  }
  reduce_all();
  return true;
}

// Pops the pending operators that bind tighter than the incoming one. A range
// that closes with nothing pending below it ends the expression, as it does
// for the compiler: `a..b = c` is refused, `x = a..b` is not.
void BinaryChain::reduce_while(bool (*binds)(Prec, Prec), Prec incoming) {
  while (!stack_.empty() && binds(stack_.back().op->prec, incoming)) {
    bool range = stack_.back().op->prec == Prec::Range;
    pop();
    if (range && stack_.empty()) {
      end_range();
      return;
    }
  }
}

// `let` may follow `&&` in a condition as long as only `&&` is pending.
bool BinaryChain::let_allowed_after(const BinaryOp* op) const {
  if (!ctx_.allow_let || op->text != "&&") return false;
  for (const Pending& e : stack_) {
    if (e.op->text != "&&") return false;
  }
  return true;
}

bool BinaryChain::parse_next_operand(const BinaryOp* after) {
  ExprContext ctx = inner_context(ctx_);
  ctx.allow_let = let_allowed_after(after);
  operand_ = start_node(p_, c_);
  return parse_operand(p_, c_, ctx, nullptr);
}

// a..b, a..=b, a.. ; the end is left out where nothing can start it.
bool BinaryChain::parse_range_op(const BinaryOp* op) {
  TokenIndex op_token = c_.peek();
  if (op->text == "...") return p_.fail_at(op_token, "unexpected `...`, use `..=` for a range");
  p_.eat_punct(c_, op->text);
  if (peek_range_end(p_, c_, ctx_)) {
    stack_.push_back({operand_, op});
    return parse_next_operand(op);
  }
  if (op->text == "..=") return p_.fail_at(op_token, "inclusive range with no end");
  p_.close_node(NodeKind::ExprRange, operand_.node, operand_.begin, c_.pos());
  if (stack_.empty()) end_range();
  return true;
}

// a as T: binds tighter than every other binary operator, so it applies to
// the operand just read.
bool BinaryChain::parse_cast() {
  c_.bump();
  if (!parse_type_no_bounds(p_, c_)) return false;
  if (const char* m = cast_suffix_refusal(p_, c_)) return p_.fail_at(c_.peek(), m);
  p_.close_node(NodeKind::ExprCast, operand_.node, operand_.begin, c_.pos());
  return true;
}

}  // namespace

bool parse_expr_with(Parser& p, Cursor& c, ExprContext ctx, Prec min, bool* complete) {
  Nesting nest(p, c);
  if (!nest) return false;
  BinaryChain chain(p, c, ctx);
  return chain.parse(min, complete);
}

bool parse_expr(Parser& p, Cursor& c) {
  return parse_expr_with(p, c, ExprContext{}, Prec::Lowest, nullptr);
}

bool parse_expr_no_struct(Parser& p, Cursor& c) {
  ExprContext ctx;
  ctx.no_struct = true;
  return parse_expr_with(p, c, ctx, Prec::Lowest, nullptr);
}

}  // namespace tovrel
