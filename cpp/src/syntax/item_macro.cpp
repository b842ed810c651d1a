// Macros as items: `macro_rules!` definitions and invocations. The tokens
// inside their delimiters are kept as they came.
#include "syntax/ident.h"
#include "syntax/item.h"
#include "syntax/path.h"

namespace tovrel {

namespace {

// The delimiter group of a macro, kept verbatim.
bool parse_macro_group(Parser& p, Cursor& c, TokenIndex* group) {
  TokenIndex g = c.peek();
  if (!p.tokens().is_group(g)) return p.fail_expected(c, "curly braces");
  p.mark(c.bump(), Mark::Verbatim);
  *group = g;
  return true;
}

// The `;` after a macro's group, needed unless the group is in braces.
bool parse_macro_end(Parser& p, Cursor& c, TokenIndex group) {
  if (p.tokens().delimiter(group) == Delimiter::Brace) return true;
  return p.expect_punct(c, ";");
}

}  // namespace

// macro_rules! name { (rules) => {...}; }  macro_rules! name ( ... );
bool parse_macro_rules_item(Parser& p, Cursor& c, ItemContext) {
  c.bump();  // macro_rules
  c.bump();  // !
  TokenIndex g = kNoToken;
  // Code of the 2015 edition, where `try` is no keyword, names a macro `try`.
  if (!parse_item_name(p, c, nullptr)) return false;
  if (!parse_macro_group(p, c, &g)) return false;
  return parse_macro_end(p, c, g);
}

// a::m!(...);  m![...];  m! { ... }
bool parse_macro_item(Parser& p, Cursor& c, ItemContext) {
  uint32_t n = p.open_node();
  TokenIndex begin = c.pos();
  if (!parse_path(p, c, PathStyle::Mod)) return false;
  TokenIndex g = kNoToken;
  if (!p.expect_punct(c, "!") || !parse_macro_group(p, c, &g)) return false;
  p.close_node(NodeKind::MacroInvocation, n, begin, c.pos());
  return parse_macro_end(p, c, g);
}

}  // namespace tovrel
