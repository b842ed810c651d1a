// Nested items: what each kind accepts, how the parts group, what may stand
// where, and the refusals with the token they point at.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/lexer.h"
#include "syntax/item.h"

namespace tovrel {
namespace {

// A source parsed as a list of items in one context; `ok` when every token
// was used and no group had a leftover.
struct ParsedItems {
  // `table` is built from pointers into `in`, and `parser` from `table`; as members are
  // initialised in the order they are declared, these three must stay in this order.
  test::LexedInput in;
  TokenTable table;
  Parser parser;
  bool ok = false;
  // Set when parsing fails or leaves tokens over. It stays empty on success and also after a lexer
  // error, so it may be read only once `ok` is known to be false and `in.error` to be unset.
  std::optional<ParseError> error;

  ParsedItems(const char* src, ItemContext ctx)
      : in(test::lex_stream(src)),
        table(in.tokens.data(), static_cast<uint32_t>(in.tokens.size()), in.text.data()),
        parser(table) {
    // Leaves `ok` false and `error` empty, so a source that doesn't lex can be told from one that
    // the parser refuses.
    if (in.error) return;
    Cursor c(table, 0, table.size(), kNoToken);
    ok = parse_items_in(parser, c, ctx);
    // The parser's own error comes first. Leftover tokens are looked for once the list has parsed,
    // and finding some turns the success into a failure.
    if (!ok) {
      error = parser.error();
    } else if ((error = parser.leftover_error())) {
      ok = false;
    }
  }
  // Needs `error` to hold a value.
  std::string error_at() const { return std::string(in.covered(in.range(error->start))); }
};

// Picks the kinds that the outlines name. Parts such as `Variant`, `Field` and `UseTree` count as
// well as whole items, but visibility doesn't, so a `pub` leaves no trace in an expected outline.
bool is_item_kind(NodeKind k) {
  switch (k) {
    case NodeKind::ItemFn:
    case NodeKind::ItemStruct:
    case NodeKind::ItemEnum:
    case NodeKind::ItemUnion:
    case NodeKind::Variant:
    case NodeKind::Field:
    case NodeKind::ItemTrait:
    case NodeKind::ItemImpl:
    case NodeKind::ItemMod:
    case NodeKind::ItemUse:
    case NodeKind::UseTree:
    case NodeKind::ItemConst:
    case NodeKind::ItemStatic:
    case NodeKind::ItemType:
    case NodeKind::ItemExternCrate:
    case NodeKind::ItemForeignMod:
    case NodeKind::ItemMacro:
    case NodeKind::ItemMacroRules:
    case NodeKind::MacroInvocation:
    case NodeKind::Attribute:
      return true;
    // A kind not listed above drops out of the outline and its children move up to the nearest
    // node shown, so a new item kind must be added to the list before a row can expect it.
    default:
      return false;
  }
}

// The direct children of node i, in source order.
std::vector<size_t> children_of(const std::vector<Node>& nodes, size_t i) {
  std::vector<size_t> out;
  // Nodes are stored children first, and `subtree_size` counts the node itself, so the subtree of
  // `i` is the run from `i + 1 - subtree_size` to `i`. With two leaves at 0 and 1 and their parent
  // at 2 (size 3), the bound is 0: `c` steps to 1 and then to 0, and the result is {0, 1}. For a
  // leaf the bound is `i` itself and the loop doesn't run.
  for (size_t c = i; c > i + 1 - nodes[i].subtree_size;) {
    --c;
    // The walk goes from the last child to the first, so each is put in front to give source
    // order.
    out.insert(out.begin(), c);
    // Moves to the first node of this child's subtree, so that the next `--c` lands on the sibling
    // before it and not on a grandchild.
    c = c + 1 - nodes[c].subtree_size;
  }
  return out;
}

// The tree cut down to the item nodes and attributes: `ItemStruct(Field
// Field)`; nodes of other modules are looked through, so the outline does not
// depend on how types and expressions are grouped.
void outline_node(const std::vector<Node>& nodes, size_t i, std::string& out) {
  bool shown = is_item_kind(nodes[i].kind);
  // Children are written to a string of their own, because whether they get parentheses or are
  // spliced into the parent's list is decided only once they are known.
  std::string inner;
  for (size_t c : children_of(nodes, i)) outline_node(nodes, c, inner);
  if (!shown) {
    // A node that isn't shown hands its children on without parentheses. For a function with a
    // `struct` in its body, the nodes between the two vanish and the result is
    // `ItemFn(ItemStruct)`. The inner parentheses are needed, as `+` binds tighter than `?:`.
    if (!inner.empty()) out += (out.empty() ? "" : " ") + inner;
    return;
  }
  if (!out.empty()) out += ' ';
  out += node_kind_name(nodes[i].kind);
  if (!inner.empty()) out += "(" + inner + ")";
}

std::string outline(const std::vector<Node>& nodes) {
  std::vector<size_t> roots;
  // The list holds several trees one after the other, so the roots are found from the back: the
  // last node is a root, and stepping over its whole subtree gives the root before it. An empty
  // list gives an empty outline.
  for (size_t i = nodes.size(); i > 0;) {
    --i;
    roots.insert(roots.begin(), i);
    i = i + 1 - nodes[i].subtree_size;
  }
  std::string out;
  for (size_t r : roots) outline_node(nodes, r, out);
  return out;
}

struct AcceptCase {
  ItemContext ctx;
  const char* src;
  const char* outline;
};

// Makes GoogleTest name a failing row by its source; the `PrintTo` functions for the other row
// types below do the same.
void PrintTo(const AcceptCase& tc, std::ostream* os) {
  *os << tc.src;
}

class ItemAcceptTest : public testing::TestWithParam<AcceptCase> {};

TEST_P(ItemAcceptTest, ParsesIntoItsParts) {
  const AcceptCase& tc = GetParam();
  ParsedItems p(tc.src, tc.ctx);
  ASSERT_FALSE(p.in.error) << *p.in.error;
  // GoogleTest evaluates the streamed message only when the check fails, so `p.error` isn't
  // touched on success, when it is empty. The check before this one rules out a lexer error, which
  // would leave it empty too.
  ASSERT_TRUE(p.ok) << p.error->message << " at `" << p.error_at() << "`";
  EXPECT_EQ(outline(p.parser.nodes()), tc.outline);
}

constexpr ItemContext kMod = ItemContext::Module;
constexpr ItemContext kTrait = ItemContext::Trait;
constexpr ItemContext kImpl = ItemContext::Impl;
constexpr ItemContext kExtern = ItemContext::Extern;

// Signatures, visibility and plain expressions don't show in an outline, while inner attributes
// and nested items do, as children of the outer `ItemFn`. A function may end in `;` in a module as
// well as in a trait: the parser judges the form, not whether a body is required there.
INSTANTIATE_TEST_SUITE_P(
    Functions, ItemAcceptTest,
    testing::Values(
        AcceptCase{kMod,
                   "#[inline] pub(crate) const unsafe extern \"C\" fn f<T>(x: T) -> T "
                   "where T: Copy { x }",
                   "ItemFn(Attribute)"},
        AcceptCase{kMod, "async unsafe fn f() {} extern fn g() {} fn h();", "ItemFn ItemFn ItemFn"},
        AcceptCase{kMod, "fn outer() { #![allow(x)] struct S; fn inner() {} }",
                   "ItemFn(Attribute ItemStruct ItemFn)"},
        AcceptCase{kTrait, "fn f(&self); fn g(&self) -> u8 { 1 } async fn h();",
                   "ItemFn ItemFn ItemFn"},
        AcceptCase{kImpl, "pub default fn f() {} default unsafe fn g() {}", "ItemFn ItemFn"}));

// In `pub (u8, u8)` the parentheses are a tuple type and not a restriction like `pub(crate)`, so
// the third field of `P` is a single `Field`. Trailing commas add no field, and empty parentheses
// or braces give an item without children. A variant's discriminant, as in `D = 1 + 2`, is
// accepted but not shown.
INSTANTIATE_TEST_SUITE_P(
    Adts, ItemAcceptTest,
    testing::Values(
        AcceptCase{kMod, "struct A; struct B<T> where T: Copy; struct C();",
                   "ItemStruct ItemStruct ItemStruct"},
        AcceptCase{kMod, "pub struct P<T>(pub T, #[a] pub(crate) u8, pub (u8, u8),) where T: Copy;",
                   "ItemStruct(Field Field(Attribute) Field)"},
        AcceptCase{kMod,
                   "struct N<'a, T: 'a> where T: Copy { #[a] pub a: &'a T, pub(super) b: u8, }",
                   "ItemStruct(Field(Attribute) Field)"},
        AcceptCase{kMod, "struct E {} union U<T: Copy> { a: T, b: u32 }",
                   "ItemStruct ItemUnion(Field Field)"},
        AcceptCase{kMod, "enum E<T> where T: Copy { #[a] A, B(T, u8), C { x: T }, D = 1 + 2, }",
                   "ItemEnum(Variant(Attribute) Variant(Field Field) Variant(Field) Variant)"},
        AcceptCase{kMod, "enum Empty {} enum R { A = -1, B = 1 << 3 }",
                   "ItemEnum ItemEnum(Variant Variant)"}));

// After `impl`, a `<` can open generics or a qualified path: `impl <T as Tr>::X {}` is the path,
// while `impl<>`, `impl<const N: usize>` and `impl<T = u8>` are parameter lists. Bodies hold their
// own kinds of item: constants and types with or without a value, functions, and macro calls,
// which need a `;` after parentheses but none after braces.
INSTANTIATE_TEST_SUITE_P(
    TraitsAndImpls, ItemAcceptTest,
    testing::Values(
        AcceptCase{kMod,
                   "pub unsafe trait T<A>: Clone + Send where A: Copy { #![doc = \"x\"] "
                   "const X: u8; const Y: u8 = 1; type B: Copy = u8 where Self: Sized; "
                   "fn f(&self); fn g() {} m!(); n! {} }",
                   "ItemTrait(Attribute ItemConst ItemConst ItemType ItemFn ItemFn "
                   "ItemMacro(MacroInvocation) ItemMacro(MacroInvocation))"},
        AcceptCase{kMod, "auto trait A {} unsafe auto trait B {} trait C: {} trait D<T: ?Sized> {}",
                   "ItemTrait ItemTrait ItemTrait ItemTrait"},
        AcceptCase{kMod,
                   "unsafe impl<T: Copy> Send for X<T> where T: Sync { type A = u8; "
                   "const C: u8 = 1; default fn f() {} }",
                   "ItemImpl(ItemType ItemConst ItemFn)"},
        AcceptCase{kMod, "impl X {} impl<T> !Send for X<T> {} impl<'a> dyn Tr + 'a {} impl<> X {}",
                   "ItemImpl ItemImpl ItemImpl ItemImpl"},
        AcceptCase{kMod, "impl <T as Tr>::X {} impl<const N: usize> X<N> {} impl<T = u8> X {}",
                   "ItemImpl ItemImpl ItemImpl"},
        AcceptCase{kMod, "default impl<T> X for T {} default unsafe impl Y for Z {}",
                   "ItemImpl ItemImpl"},
        AcceptCase{kImpl, "#[cfg(a)] type A<'a> = &'a u8 where Self: 'a; pub const _: u8 = 0;",
                   "ItemType(Attribute) ItemConst"}));

// The `where` of a type alias may stand before the `=`, as here, or after the value, as in the
// trait rows. `_` is a valid name for a constant but not for a static, which the malformed rows
// refuse. A module with a body nests its contents, and `mod a;` has no children.
INSTANTIATE_TEST_SUITE_P(
    ModulesAndValues, ItemAcceptTest,
    testing::Values(
        AcceptCase{kMod, "mod a; pub mod b { #![allow(x)] use c; mod d {} } unsafe mod e {}",
                   "ItemMod ItemMod(Attribute ItemUse(UseTree) ItemMod) ItemMod"},
        AcceptCase{kMod,
                   "const A: u8 = 1; const _: () = (); pub static B: &str = \"b\"; "
                   "static mut C: [u8; 2] = [0; 2];",
                   "ItemConst ItemConst ItemStatic ItemStatic"},
        AcceptCase{kMod,
                   "type A = u8; type B<T> where T: Copy = Vec<T>; pub(crate) type C<'a> = &'a C;",
                   "ItemType ItemType ItemType"},
        AcceptCase{kMod, "extern crate a; extern crate self as b; pub extern crate c as _;",
                   "ItemExternCrate ItemExternCrate ItemExternCrate"}));

// What stands inside a macro's delimiters isn't parsed: `a::m! { struct S; }` gives a
// `MacroInvocation` with no `ItemStruct` below it. Attributes belong to the `ItemMacro` and not to
// the invocation. `union` is a keyword only where an item of that kind starts, so `union union {}`
// is a union named `union`, and `fn union() {}` is a function.
INSTANTIATE_TEST_SUITE_P(
    ExternAndMacros, ItemAcceptTest,
    testing::Values(
        AcceptCase{kMod,
                   "unsafe extern \"C\" { #![allow(x)] pub safe fn f(x: i32) -> i32; "
                   "unsafe fn g(p: *const u8, ...); safe static A: u8; "
                   "pub unsafe static mut B: u8; static C: u8; type T; m!(); }",
                   "ItemForeignMod(Attribute ItemFn ItemFn ItemStatic ItemStatic ItemStatic "
                   "ItemType ItemMacro(MacroInvocation))"},
        AcceptCase{kMod, "extern {} extern \"system\" {} extern r\"C\" {}",
                   "ItemForeignMod ItemForeignMod ItemForeignMod"},
        AcceptCase{kMod,
                   "macro_rules! a { () => {}; } macro_rules! b ( ($x:expr) => ($x) ); "
                   "macro_rules! c [ () => {} ];",
                   "ItemMacroRules ItemMacroRules ItemMacroRules"},
        AcceptCase{kMod, "m!(a b); ::a::m![x]; a::m! { struct S; } #[a] m!{}",
                   "ItemMacro(MacroInvocation) ItemMacro(MacroInvocation) "
                   "ItemMacro(MacroInvocation) ItemMacro(Attribute MacroInvocation)"},
        AcceptCase{kMod, "union union {} fn union() {} mod r#union {}",
                   "ItemUnion ItemFn ItemMod"}));

// The whole tree of a `use` item: all of it is this module's.
struct UseCase {
  const char* src;
  const char* tree;
};

void PrintTo(const UseCase& tc, std::ostream* os) {
  *os << tc.src;
}

class UseTreeTest : public testing::TestWithParam<UseCase> {};

TEST_P(UseTreeTest, GroupsTheTree) {
  const UseCase& tc = GetParam();
  ParsedItems p(tc.src, kMod);
  ASSERT_TRUE(p.ok) << p.error->message << " at `" << p.error_at() << "`";
  EXPECT_EQ(print_tree(p.parser.nodes(), p.table), tc.tree);
}

// Which node owns a `::` depends on what follows it. In `::a::*` the leading one is part of the
// `Path`, while the one before `*` belongs to the `UseTree`; in `::{a}` there is no path at all,
// so the `UseTree` holds it directly. The colons print as `: :` because each is a token. A rename
// is a child of the tree and not of the path, and a trailing comma is kept.
INSTANTIATE_TEST_SUITE_P(
    Forms, UseTreeTest,
    testing::Values(
        UseCase{"use a::b as c;",
                "ItemUse(use UseTree(Path(PathSegment(a) : : PathSegment(b)) as c) ;)"},
        UseCase{"use ::a::*;", "ItemUse(use UseTree(Path(: : PathSegment(a)) : : *) ;)"},
        UseCase{
            "use {a, b::{self, c as _}, *,};",
            "ItemUse(use UseTree({ UseTree(Path(PathSegment(a))) , UseTree(Path(PathSegment(b)) "
            ": : { UseTree(Path(PathSegment(self))) , UseTree(Path(PathSegment(c)) as _) }) , "
            "UseTree(*) , }) ;)"},
        UseCase{"use ::{a};", "ItemUse(use UseTree(: : { UseTree(Path(PathSegment(a))) }) ;)"},
        UseCase{"pub(crate) use super::crate_::Self_;",
                "ItemUse(Visibility(pub (crate )) use UseTree(Path(PathSegment(super) : : "
                "PathSegment(crate_) : : PathSegment(Self_))) ;)"}));

struct RefusalCase {
  ItemContext ctx;
  const char* src;
  const char* message;
  const char* at;  // the source the error span covers; "" = the call site
};

void PrintTo(const RefusalCase& tc, std::ostream* os) {
  *os << tc.src;
}

class ItemRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(ItemRefusalTest, RefusesAtToken) {
  const RefusalCase& tc = GetParam();
  ParsedItems p(tc.src, tc.ctx);
  // Has to come before the reads of `p.error` below, which a lexer error would leave empty.
  ASSERT_FALSE(p.in.error) << *p.in.error;
  ASSERT_FALSE(p.ok);
  EXPECT_EQ(p.error->message, tc.message);
  EXPECT_EQ(p.error_at(), tc.at);
}

// The context decides which items may stand, and the error points past the visibility but at the
// first qualifier: `pub static` is refused at `static`, `unsafe impl` at `unsafe`. A macro with a
// visibility is refused at `pub` itself. A macro call in braces is complete without a `;`, so in
// `m! {};` the `;` is read as the start of another item. Running out of tokens points at the
// closing delimiter inside a group, as `}` for `mod m { pub }`, and at the call site on the top
// level.
INSTANTIATE_TEST_SUITE_P(
    WhatStandsWhere, ItemRefusalTest,
    testing::Values(
        RefusalCase{kImpl, "struct S;", "`struct` is not allowed in traits or impls", "struct"},
        RefusalCase{kTrait, "use a;", "`use` is not allowed in traits or impls", "use"},
        RefusalCase{kImpl, "pub static S: u8 = 1;", "`static` is not allowed in traits or impls",
                    "static"},
        RefusalCase{kImpl, "unsafe impl X {}", "`impl` is not allowed in traits or impls",
                    "unsafe"},
        RefusalCase{kExtern, "const C: u8;", "`const` is not allowed in extern blocks", "const"},
        RefusalCase{kExtern, "mod m {}", "`mod` is not allowed in extern blocks", "mod"},
        RefusalCase{kImpl, "macro_rules! m {}", "`macro_rules` is not allowed in traits or impls",
                    "macro_rules"},
        RefusalCase{kExtern, "macro_rules! m {}", "`macro_rules` is not allowed in extern blocks",
                    "macro_rules"},
        RefusalCase{kMod, "pub m!();", "can't qualify macro invocation with `pub`", "pub"},
        RefusalCase{kMod, "pub(crate) macro_rules! m {}",
                    "can't qualify macro invocation with `pub`", "pub"},
        RefusalCase{kMod, "m! {};", "expected item", ";"},
        RefusalCase{kMod, "let x = 1;", "expected item", "let"},
        RefusalCase{kMod, "unsafe {}", "expected item", "unsafe"},
        RefusalCase{kMod, "const { 1 }", "expected item", "const"},
        RefusalCase{kMod, "#[a]", "unexpected end of input, expected item", ""},
        RefusalCase{kMod, "trait A = B;", "expected curly braces", "="},
        RefusalCase{kMod, "mod m { pub }", "unexpected end of input, expected item", "}"}));

// When one element of a list is complete and no comma follows, the message asks for the closing
// delimiter, as in `struct S { a: u8 b: u8 }`, refused at `b`. Where several endings are possible
// the message names each: `struct S` could go on with `;`, parentheses or braces. `impl !X {}` is
// refused because a negative impl needs a trait and then `for`. In `fn f() => 1` the error covers
// `=` alone, since `=` and `>` are separate tokens.
INSTANTIATE_TEST_SUITE_P(
    MalformedParts, ItemRefusalTest,
    testing::Values(
        RefusalCase{kMod, "struct S { a u8 }", "expected `:`", "u8"},
        RefusalCase{kMod, "struct S { a: u8 b: u8 }", "unexpected token, expected `}`", "b"},
        RefusalCase{kMod, "struct S(u8, u8 u8);", "unexpected token, expected `)`", "u8"},
        RefusalCase{kMod, "struct S(u8)", "unexpected end of input, expected `;`", ""},
        RefusalCase{kMod, "struct S",
                    "unexpected end of input, expected `;`, parentheses or curly braces", ""},
        RefusalCase{kMod, "struct fn;", "expected identifier, found keyword `fn`", "fn"},
        RefusalCase{kMod, "enum E { A B }", "unexpected token, expected `}`", "B"},
        RefusalCase{kMod, "enum E;", "expected curly braces", ";"},
        RefusalCase{kMod, "union U(u8);", "expected curly braces", "("},
        RefusalCase{kMod, "fn f()", "unexpected end of input, expected `;` or curly braces", ""},
        RefusalCase{kMod, "fn f() => 1", "expected `;` or curly braces", "="},
        RefusalCase{kMod, "mod m", "unexpected end of input, expected `;` or curly braces", ""},
        RefusalCase{kMod, "impl !X {}", "expected `for`", "{"},
        RefusalCase{kMod, "trait T", "unexpected end of input, expected curly braces", ""},
        RefusalCase{kMod, "use a::;", "expected identifier, `*` or curly braces", ";"},
        RefusalCase{kMod, "use a::{b c};", "unexpected token, expected `}`", "c"},
        RefusalCase{kMod, "use a as;", "expected identifier", ";"},
        RefusalCase{kMod, "use a", "unexpected end of input, expected `;`", ""},
        RefusalCase{kMod, "const X = 1;", "expected `:`", "="},
        RefusalCase{kMod, "static _: u8 = 1;", "expected identifier, found keyword `_`", "_"},
        RefusalCase{kMod, "extern crate a as 1;", "expected identifier", "1"},
        RefusalCase{kMod, "macro_rules! m;", "expected curly braces", ";"},
        RefusalCase{kMod, "m!(x)", "unexpected end of input, expected `;`", ""}));

// In a block, what starts an item and what starts an expression statement.
struct PeekCase {
  const char* src;
  bool item;
};

void PrintTo(const PeekCase& tc, std::ostream* os) {
  *os << tc.src;
}

class PeekItemTest : public testing::TestWithParam<PeekCase> {};

// Lexes and builds the cursor by hand because `peek_item` is asked for a yes or no and no item is
// parsed: a source such as `pub x` needs only to start like an item.
TEST_P(PeekItemTest, TellsItemsFromExpressions) {
  const PeekCase& tc = GetParam();
  test::LexedInput in = test::lex_stream(tc.src);
  ASSERT_FALSE(in.error) << *in.error;
  TokenTable t(in.tokens.data(), static_cast<uint32_t>(in.tokens.size()), in.text.data());
  Parser p(t);
  Cursor c(t, 0, t.size(), kNoToken);
  EXPECT_EQ(peek_item(p, c), tc.item) << tc.src;
}

// A leading word is often not enough. `const`, `unsafe`, `async` and `static` also open blocks or
// closures, so the tokens after them decide; `union`, `auto`, `safe` and `macro_rules` are plain
// names unless the next tokens fit an item, hence `union U {}` against `union.x`. `pub` settles it
// at once. A raw name like `r#struct` isn't the keyword. `default fn` isn't taken as an item here,
// although impl bodies accept it, and `m! {}` is left to the statement parser.
INSTANTIATE_TEST_SUITE_P(
    Starts, PeekItemTest,
    testing::Values(
        PeekCase{"fn f() {}", true}, PeekCase{"pub x", true}, PeekCase{"const X: u8 = 1;", true},
        PeekCase{"const fn f() {}", true}, PeekCase{"const { 1 }", false},
        PeekCase{"unsafe fn f() {}", true}, PeekCase{"unsafe { 1 }", false},
        PeekCase{"unsafe impl X for Y {}", true}, PeekCase{"unsafe extern \"C\" {}", true},
        PeekCase{"unsafe extern \"C\" fn f() {}", true}, PeekCase{"async fn f() {}", true},
        PeekCase{"async move {}", false}, PeekCase{"async {}", false},
        PeekCase{"async || 1", false}, PeekCase{"static X: u8 = 1;", true},
        PeekCase{"static || 1", false}, PeekCase{"static move || 1", false},
        PeekCase{"union U {}", true}, PeekCase{"union.x", false}, PeekCase{"union = 1", false},
        PeekCase{"auto trait T {}", true}, PeekCase{"auto + 1", false},
        PeekCase{"default fn f() {}", false}, PeekCase{"default()", false},
        PeekCase{"default as u8", false}, PeekCase{"macro_rules! m {}", true},
        PeekCase{"m! {}", false}, PeekCase{"macro_rules!(x)", false},
        PeekCase{"extern crate a;", true}, PeekCase{"extern \"C\" fn f() {}", true},
        PeekCase{"safe fn f();", true}, PeekCase{"safe + 1", false}, PeekCase{"type A = u8;", true},
        PeekCase{"r#struct", false}, PeekCase{"r#fn()", false}, PeekCase{"x + 1", false},
        PeekCase{"impl X {}", true}, PeekCase{"use a;", true}));

TEST(ItemMacro, KeepsTheMacroGroupsVerbatim) {
  ParsedItems p("m!(a + b); macro_rules! n { () => {} }", kMod);
  ASSERT_TRUE(p.ok) << p.error->message;
  std::vector<TokenIndex> groups;
  // Goes through the whole table, so groups inside groups are seen as well. The source has four
  // groups, but the mark is set on the outer one of each macro: the `()` and `{}` of the rule in
  // `n` aren't marked themselves, which makes the count 2.
  for (TokenIndex i = 0; i < p.table.size(); ++i) {
    if (p.table.is_group(i) && p.parser.mark_of(i) == Mark::Verbatim) groups.push_back(i);
  }
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(p.table.delimiter(groups[0]), Delimiter::Parenthesis);
  EXPECT_EQ(p.table.delimiter(groups[1]), Delimiter::Brace);
}

// Deep nesting of modules or use groups is refused, not recursed on without
// bound.
TEST(ItemNesting, RefusesTooDeepNesting) {
  struct Deep {
    const char* head;
    const char* open;
    const char* tail;
  };
  // Modules and use groups nest through different grammar rules, so each needs a row to show that
  // the depth limit holds for it.
  for (const Deep& d : {Deep{"", "mod m { ", ""}, Deep{"use ", "{", ";"}}) {
    std::string src = d.head;
    // Far deeper than the limit, so the parser has to stop by its own count. The braces are closed
    // again to keep the source balanced; otherwise the lexer could refuse it before the parser
    // ran.
    for (int i = 0; i < 20000; ++i) src += d.open;
    for (int i = 0; i < 20000; ++i) src += "}";
    src += d.tail;
    ParsedItems p(src.c_str(), kMod);
    ASSERT_FALSE(p.in.error) << *p.in.error;
    ASSERT_FALSE(p.ok) << d.open;
    // Both kinds of nesting have to end in the same message, which is compared in full so that a
    // refusal for some other reason doesn't pass.
    EXPECT_EQ(p.error->message, "nesting too deep for this macro") << d.open;
  }
}

}  // namespace
}  // namespace tovrel
