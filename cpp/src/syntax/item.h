// Items inside a function body, a module, an impl, a trait or an extern
// block: functions, structs, enums, unions, traits, impls, modules, `use`,
// `const`, `static`, type aliases, `extern crate`, extern blocks, macros.
//
// What may stand where is checked as the compiler's parser checks it (no
// `struct` in an impl, no `const` in an extern block); what the compiler
// checks only later, on the expanded crate (a free function without a body,
// `safe` outside an extern block, `default` on an inherent impl), is accepted
// here and left to it.
#ifndef TOVREL_SYNTAX_ITEM_H
#define TOVREL_SYNTAX_ITEM_H

#include "syntax/parser.h"

namespace tovrel {

// The list an item stands in.
enum class ItemContext : uint8_t {
  Module,  // a module, a file or a block
  Trait,
  Impl,
  Extern,  // an extern block
};

// True when the tokens after any outer attributes start an item rather than
// an expression statement (`fn`, `struct`, `pub`, `unsafe fn`,
// `macro_rules!`, ...). The cursor stands after the outer attributes. A macro
// invocation `path!(...)` is not claimed: in a block it is a statement.
bool peek_item(const Parser& p, const Cursor& c);
// One item; its outer attributes have been parsed already, starting at the
// raw index `begin`.
bool parse_item(Parser& p, Cursor& c, TokenIndex begin);
// Items until the end of the contents of `c` (a module or the whole file),
// each with its outer attributes.
bool parse_items(Parser& p, Cursor& c);

// parse_item and parse_items for the items of a trait, an impl or an extern
// block; macro invocations are items here in every context.
bool parse_item_in(Parser& p, Cursor& c, TokenIndex begin, ItemContext ctx);
bool parse_items_in(Parser& p, Cursor& c, ItemContext ctx);
// `{ #![inner] items }`: the body of a module, trait, impl or extern block.
bool parse_item_body(Parser& p, Cursor& c, ItemContext ctx);

// The kinds of item, each from its first keyword on: the visibility and a
// `default` have been taken by parse_item_in. A kind parser does not build
// the item's node; parse_item_in does, around the attributes.
bool parse_fn_item(Parser& p, Cursor& c, ItemContext ctx);
bool parse_mod_item(Parser& p, Cursor& c, ItemContext ctx);
bool parse_struct_item(Parser& p, Cursor& c, ItemContext ctx);
bool parse_enum_item(Parser& p, Cursor& c, ItemContext ctx);
bool parse_union_item(Parser& p, Cursor& c, ItemContext ctx);
bool parse_trait_item(Parser& p, Cursor& c, ItemContext ctx);
bool parse_impl_item(Parser& p, Cursor& c, ItemContext ctx);
bool parse_use_item(Parser& p, Cursor& c, ItemContext ctx);
bool parse_const_item(Parser& p, Cursor& c, ItemContext ctx);
bool parse_static_item(Parser& p, Cursor& c, ItemContext ctx);
bool parse_type_alias_item(Parser& p, Cursor& c, ItemContext ctx);
bool parse_extern_crate_item(Parser& p, Cursor& c, ItemContext ctx);
bool parse_foreign_mod_item(Parser& p, Cursor& c, ItemContext ctx);
bool parse_macro_rules_item(Parser& p, Cursor& c, ItemContext ctx);
bool parse_macro_item(Parser& p, Cursor& c, ItemContext ctx);

// The fields inside a struct's, union's or variant's group: `a: T, pub b: U`
// in braces, `T, pub(crate) U` in parentheses.
bool parse_named_fields(Parser& p, Cursor& c);
bool parse_tuple_fields(Parser& p, Cursor& c);

// One tree of a `use` item: `a::b as c`, `a::{b, c::*}`, `::*`, `self`.
bool parse_use_tree(Parser& p, Cursor& c);

// True when the literal `i` is an ABI string: `"C"` or `r"C"`.
bool is_abi_literal(const TokenTable& t, TokenIndex i);

}  // namespace tovrel

#endif  // TOVREL_SYNTAX_ITEM_H
