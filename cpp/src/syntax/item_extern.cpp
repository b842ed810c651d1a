// `extern crate` and extern blocks.
#include "syntax/ident.h"
#include "syntax/item.h"

namespace tovrel {

// extern crate a as b;  extern crate self as c;  extern crate a as _;
bool parse_extern_crate_item(Parser& p, Cursor& c, ItemContext) {
  c.bump();  // extern
  c.bump();  // crate
  if (!p.eat_word(c, "self") && !parse_item_name(p, c, nullptr)) return false;
  if (p.eat_word(c, "as") && !p.eat_word(c, "_") && !parse_item_name(p, c, nullptr)) return false;
  return p.expect_punct(c, ";");
}

// unsafe extern "C" { #![inner] safe fn f(); unsafe static X: u8; }
bool parse_foreign_mod_item(Parser& p, Cursor& c, ItemContext) {
  p.eat_word(c, "unsafe");
  c.bump();  // extern
  if (is_abi_literal(p.tokens(), c.peek())) c.bump();
  return parse_item_body(p, c, ItemContext::Extern);
}

}  // namespace tovrel
