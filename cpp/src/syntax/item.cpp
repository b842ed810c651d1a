#include "syntax/item.h"

#include <string>

#include "syntax/attr.h"
#include "syntax/expr.h"
#include "syntax/function.h"
#include "syntax/ident.h"
#include "syntax/keywords.h"
#include "syntax/vis.h"

namespace tovrel {

namespace {

enum class ItemStart : uint8_t {
  None,
  Fn,
  Mod,
  Struct,
  Enum,
  Union,
  Trait,
  Impl,
  Use,
  Const,
  Static,
  TypeAlias,
  ExternCrate,
  ForeignMod,
  MacroRules,
  Macro,
};

using ItemParser = bool (*)(Parser&, Cursor&, ItemContext);

struct ItemRule {
  std::string_view what;  // how a refusal names the item
  NodeKind kind;
  ItemParser parse;
  bool associated;  // may stand in a trait or an impl
  bool foreign;     // may stand in an extern block
};

// Indexed by ItemStart, None excluded.
constexpr ItemRule kRules[] = {
    {"fn", NodeKind::ItemFn, parse_fn_item, true, true},
    {"mod", NodeKind::ItemMod, parse_mod_item, false, false},
    {"struct", NodeKind::ItemStruct, parse_struct_item, false, false},
    {"enum", NodeKind::ItemEnum, parse_enum_item, false, false},
    {"union", NodeKind::ItemUnion, parse_union_item, false, false},
    {"trait", NodeKind::ItemTrait, parse_trait_item, false, false},
    {"impl", NodeKind::ItemImpl, parse_impl_item, false, false},
    {"use", NodeKind::ItemUse, parse_use_item, false, false},
    {"const", NodeKind::ItemConst, parse_const_item, true, false},
    {"static", NodeKind::ItemStatic, parse_static_item, false, true},
    {"type", NodeKind::ItemType, parse_type_alias_item, true, true},
    {"extern crate", NodeKind::ItemExternCrate, parse_extern_crate_item, false, false},
    {"extern", NodeKind::ItemForeignMod, parse_foreign_mod_item, false, false},
    {"macro_rules", NodeKind::ItemMacroRules, parse_macro_rules_item, false, false},
    {"macro", NodeKind::ItemMacro, parse_macro_item, true, true},
};
static_assert(sizeof(kRules) / sizeof(kRules[0]) == static_cast<size_t>(ItemStart::Macro),
              "one rule for every item start");

// Items that start with one keyword of their own.
struct WordStart {
  std::string_view word;
  ItemStart start;
};

constexpr WordStart kWordStarts[] = {
    {"mod", ItemStart::Mod},        {"struct", ItemStart::Struct}, {"enum", ItemStart::Enum},
    {"trait", ItemStart::Trait},    {"impl", ItemStart::Impl},     {"use", ItemStart::Use},
    {"type", ItemStart::TypeAlias},
};

// const? async? unsafe? (extern "abi"?)? fn, or safe fn, from the n-th token.
bool peek_fn_front(const Parser& p, const Cursor& c, unsigned n) {
  if (p.peek_word(c, "safe", n)) return p.peek_word(c, "fn", n + 1);
  if (p.peek_word(c, "const", n)) ++n;
  if (p.peek_word(c, "async", n)) ++n;
  if (p.peek_word(c, "unsafe", n)) ++n;
  if (p.peek_word(c, "extern", n)) {
    ++n;
    if (is_abi_literal(p.tokens(), c.peek(n))) ++n;
  }
  return p.peek_word(c, "fn", n);
}

// extern "abi"? { at the n-th token.
bool peek_foreign_mod(const Parser& p, const Cursor& c, unsigned n) {
  if (!p.peek_word(c, "extern", n)) return false;
  ++n;
  if (is_abi_literal(p.tokens(), c.peek(n))) ++n;
  return p.peek_group(c, Delimiter::Brace, n);
}

// A name after a contextual keyword (`union U`): an identifier that is not
// a reserved word.
bool peek_plain_name(const Parser& p, const Cursor& c, unsigned n) {
  TokenIndex t = c.peek(n);
  return p.tokens().is_ident(t) && !is_refused_ident(p.tokens(), t);
}

// a::b!(...), ::a!{...}
bool peek_item_macro(const Parser& p, const Cursor& c, unsigned n) {
  if (p.peek_punct(c, "::", n)) n += 2;
  for (;;) {
    TokenIndex t = c.peek(n);
    if (!p.tokens().is_ident(t)) return false;
    ++n;
    if (!p.peek_punct(c, "::", n)) break;
    n += 2;
  }
  if (!p.peek_punct(c, "!", n)) return false;
  TokenIndex g = c.peek(n + 1);
  return p.tokens().is_group(g);
}

// unsafe impl, unsafe trait, unsafe extern {, unsafe static, safe static
ItemStart classify_after_safety(const Parser& p, const Cursor& c, unsigned n) {
  bool is_unsafe = p.peek_word(c, "unsafe", n);
  ++n;
  if (p.peek_word(c, "static", n)) return ItemStart::Static;
  if (!is_unsafe) return ItemStart::None;
  if (p.peek_word(c, "impl", n)) return ItemStart::Impl;
  if (p.peek_word(c, "trait", n)) return ItemStart::Trait;
  if (p.peek_word(c, "auto", n) && p.peek_word(c, "trait", n + 1)) return ItemStart::Trait;
  if (p.peek_word(c, "mod", n)) return ItemStart::Mod;
  if (peek_foreign_mod(p, c, n)) return ItemStart::ForeignMod;
  return ItemStart::None;
}

// The items that start with a contextual keyword or a path.
ItemStart classify_contextual(const Parser& p, const Cursor& c, unsigned n) {
  if (p.peek_word(c, "union", n) && peek_plain_name(p, c, n + 1)) return ItemStart::Union;
  if (p.peek_word(c, "auto", n) && p.peek_word(c, "trait", n + 1)) return ItemStart::Trait;
  if (p.peek_word(c, "macro_rules", n) && p.peek_punct(c, "!", n + 1)) {
    TokenIndex name = c.peek(n + 2);
    if (p.tokens().is_ident(name)) return ItemStart::MacroRules;
  }
  if (peek_item_macro(p, c, n)) return ItemStart::Macro;
  return ItemStart::None;
}

// The words that are not reserved but can start an item.
bool is_contextual_item_word(const TokenTable& t, TokenIndex i) {
  return t.is_word(i, "union") || t.is_word(i, "auto") || t.is_word(i, "macro_rules") ||
         t.is_word(i, "safe");
}

// What item the tokens from the n-th on start, if any.
ItemStart classify(const Parser& p, const Cursor& c, unsigned n) {
  // Every item starts with a word, or with the `::` of a macro's path; only
  // a keyword or one of the contextual words starts anything but a macro.
  const TokenTable& t = p.tokens();
  TokenIndex first = c.peek(n);
  bool keyword = t.is_ident(first) && !t.raw(first) &&
                 (is_reserved_word(t.text(first)) || is_contextual_item_word(t, first));
  if (!keyword) return peek_item_macro(p, c, n) ? ItemStart::Macro : ItemStart::None;
  if (peek_fn_front(p, c, n)) return ItemStart::Fn;
  for (const WordStart& w : kWordStarts) {
    if (p.peek_word(c, w.word, n)) return w.start;
  }
  if (p.peek_word(c, "const", n)) {
    // `const {` is an inline const block
    return p.peek_group(c, Delimiter::Brace, n + 1) ? ItemStart::None : ItemStart::Const;
  }
  if (p.peek_word(c, "static", n)) {
    // `static ||` and `static move ||` are closures
    TokenIndex next = c.peek(n + 1);
    bool named = p.tokens().is_ident(next) && !p.peek_word(c, "move", n + 1);
    return named ? ItemStart::Static : ItemStart::None;
  }
  if (p.peek_word(c, "unsafe", n) || p.peek_word(c, "safe", n)) {
    return classify_after_safety(p, c, n);
  }
  if (p.peek_word(c, "extern", n)) {
    if (p.peek_word(c, "crate", n + 1)) return ItemStart::ExternCrate;
    return peek_foreign_mod(p, c, n) ? ItemStart::ForeignMod : ItemStart::None;
  }
  return classify_contextual(p, c, n);
}

// `default` before an item, as the compiler takes it: followed by any word
// but `as` (`default as T` is a cast).
bool peek_defaultness(const Parser& p, const Cursor& c) {
  if (!p.peek_word(c, "default")) return false;
  TokenIndex next = c.peek(1);
  return p.tokens().is_ident(next) && !p.tokens().raw(next) && !p.peek_word(c, "as", 1);
}

bool allowed_in(const ItemRule& rule, ItemContext ctx) {
  switch (ctx) {
    case ItemContext::Module:
      return true;
    case ItemContext::Trait:
    case ItemContext::Impl:
      return rule.associated;
    case ItemContext::Extern:
      return rule.foreign;
  }
  return true;
}

std::string not_allowed_message(const ItemRule& rule, ItemContext ctx) {
  std::string m = "`";
  m += rule.what;
  m += ctx == ItemContext::Extern ? "` is not allowed in extern blocks"
                                  : "` is not allowed in traits or impls";
  return m;
}

// The first node at or after the raw index `begin`: the outer attributes the
// caller parsed there become children of the item.
uint32_t first_node_from(const Parser& p, TokenIndex begin) {
  const std::vector<Node>& nodes = p.nodes();
  size_t i = nodes.size();
  while (i > 0 && nodes[i - 1].begin >= begin) i -= nodes[i - 1].subtree_size;
  return static_cast<uint32_t>(i);
}

}  // namespace

bool is_abi_literal(const TokenTable& t, TokenIndex i) {
  if (!t.is_literal(i)) return false;
  std::string_view s = t.text(i);
  return !s.empty() &&
         (s[0] == '"' || (s[0] == 'r' && s.size() > 1 && (s[1] == '"' || s[1] == '#')));
}

// In a block the compiler takes `default fn` for an expression, so
// `default` is not looked at here.
bool peek_item(const Parser& p, const Cursor& c) {
  if (p.peek_word(c, "pub")) return true;
  ItemStart s = classify(p, c, 0);
  return s != ItemStart::None && s != ItemStart::Macro;
}

bool parse_item(Parser& p, Cursor& c, TokenIndex begin) {
  return parse_item_in(p, c, begin, ItemContext::Module);
}

bool parse_items(Parser& p, Cursor& c) {
  return parse_items_in(p, c, ItemContext::Module);
}

// #[attr] pub default <item>
bool parse_item_in(Parser& p, Cursor& c, TokenIndex begin, ItemContext ctx) {
  Nesting nest(p, c);
  if (!nest) return false;
  uint32_t n = first_node_from(p, begin);
  Visibility vis;
  if (!parse_visibility(p, c, &vis)) return false;
  if (peek_defaultness(p, c)) c.bump();
  ItemStart start = classify(p, c, 0);
  if (start == ItemStart::None) return p.fail_expected(c, "item");
  const ItemRule& rule = kRules[static_cast<size_t>(start) - 1];
  if (!allowed_in(rule, ctx)) return p.fail_at(c.peek(), not_allowed_message(rule, ctx));
  if (vis.pub != kNoToken && (start == ItemStart::Macro || start == ItemStart::MacroRules)) {
    return p.fail_at(vis.pub, "can't qualify macro invocation with `pub`");
  }
  if (!rule.parse(p, c, ctx)) return false;
  p.close_node(rule.kind, n, begin, c.pos());
  return true;
}

bool parse_items_in(Parser& p, Cursor& c, ItemContext ctx) {
  while (!c.at_end()) {
    TokenIndex begin = c.pos();
    if (!parse_outer_attributes(p, c, nullptr)) return false;
    if (!parse_item_in(p, c, begin, ctx)) return false;
  }
  return true;
}

// { #![inner] items }
bool parse_item_body(Parser& p, Cursor& c, ItemContext ctx) {
  if (!p.peek_group(c, Delimiter::Brace)) return p.fail_expected(c, "curly braces");
  Cursor inner = c.contents(c.bump());
  if (!parse_inner_attributes(p, inner, nullptr)) return false;
  if (!parse_items_in(p, inner, ctx)) return false;
  p.finish_group(inner);
  return true;
}

// safe? const async unsafe extern "C" fn f<T>(x: T) -> R where T: A { body }
// or `;`: the compiler parses a missing body anywhere and refuses it only
// where one is needed.
bool parse_fn_item(Parser& p, Cursor& c, ItemContext) {
  p.eat_word(c, "safe");
  if (!parse_signature(p, c, nullptr, NameRule::Nested)) return false;
  if (p.peek_group(c, Delimiter::Brace)) return parse_block_expr(p, c);
  if (p.eat_punct(c, ";")) return true;
  return p.fail_expected(c, "`;` or curly braces");
}

// mod m; or mod m { #![inner] items }
bool parse_mod_item(Parser& p, Cursor& c, ItemContext) {
  p.eat_word(c, "unsafe");
  c.bump();  // mod
  if (!parse_item_name(p, c, nullptr)) return false;
  if (p.eat_punct(c, ";")) return true;
  if (!p.peek_group(c, Delimiter::Brace)) return p.fail_expected(c, "`;` or curly braces");
  return parse_item_body(p, c, ItemContext::Module);
}

}  // namespace tovrel
