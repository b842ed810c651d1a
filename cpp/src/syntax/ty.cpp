#include "syntax/ty.h"

#include "syntax/attr.h"
#include "syntax/expr.h"
#include "syntax/generics.h"
#include "syntax/path.h"

namespace tovrel {

namespace {

// What a parsed type was, as far as a following `+` cares: only a path and a
// parenthesised type can be the first bound of a bare trait object.
// Words that start a type.
constexpr std::string_view kTypeWords[] = {"fn", "unsafe", "extern", "for", "impl", "dyn"};

enum class TypeForm : uint8_t { Path, Paren, Other };

bool parse_type_impl(Parser& p, Cursor& c, bool plus);
bool parse_bound(Parser& p, Cursor& c);

bool peek_for_binder(const Parser& p, const Cursor& c) {
  return p.peek_word(c, "for") && peek_char(p, c, '<', 1);
}

// `fn`, `unsafe fn`, `extern "C" fn`, `for<'a> fn`: the binder is stepped
// over to see whether a function pointer or a trait bound follows.
bool peek_fn_ptr(const Parser& p, const Cursor& c) {
  Cursor la = c;
  if (peek_for_binder(p, la)) {
    la.bump();
    for (TokenIndex i = la.bump(); i != kNoToken && !p.tokens().is_punct_char(i, '>');)
      i = la.bump();
  }
  return p.peek_word(la, "fn") || p.peek_word(la, "unsafe") || p.peek_word(la, "extern");
}

bool peek_bound(const Parser& p, const Cursor& c) {
  const TokenTable& t = p.tokens();
  TokenIndex i = c.peek();
  if (i == kNoToken) return false;
  if (p.peek_lifetime(c) || t.is_punct_char(i, '?') || t.is_punct_char(i, '~')) return true;
  if (t.is_group_of(i, Delimiter::Parenthesis) || t.is_word(i, "for")) return true;
  if (t.is_word(i, "const") || t.is_word(i, "async")) return true;
  if (t.is_word(i, "use")) return peek_char(p, c, '<', 1);
  return peek_path(p, c, PathStyle::Type) && !t.is_punct_char(i, '<');
}

// A leaf type of one token: `!`, `_`.
bool parse_leaf(Parser& p, Cursor& c, NodeKind kind) {
  NodeStart s = start_node(p, c);
  c.bump();
  return finish_node(p, c, kind, s);
}

// &T, &'a mut T; `&&T` is two references, each `&` written alone.
bool parse_ref_type(Parser& p, Cursor& c) {
  NodeStart s = start_node(p, c);
  c.bump();  // one `&`, also of a `&&`
  if (p.peek_lifetime(c) && !parse_lifetime(p, c)) return false;
  p.eat_word(c, "mut");
  if (!parse_type_impl(p, c, false)) return false;
  return finish_node(p, c, NodeKind::TypeRef, s);
}

// *const T, *mut T
bool parse_ptr_type(Parser& p, Cursor& c) {
  NodeStart s = start_node(p, c);
  c.bump();
  if (!p.eat_word(c, "const") && !p.eat_word(c, "mut"))
    return p.fail_expected(c, "`const` or `mut`");
  if (!parse_type_impl(p, c, false)) return false;
  return finish_node(p, c, NodeKind::TypePtr, s);
}

// (), (T,), (A, B), (T)
bool parse_paren_type(Parser& p, Cursor& c, TypeForm* form) {
  NodeStart s = start_node(p, c);
  Cursor inner = c.contents(c.bump());
  bool tuple = inner.at_end();
  if (!tuple) {
    if (!parse_type(p, inner)) return false;
    while (p.eat_punct(inner, ",")) {
      tuple = true;
      if (inner.at_end()) break;
      if (!parse_type(p, inner)) return false;
    }
  }
  p.finish_group(inner);
  *form = tuple ? TypeForm::Other : TypeForm::Paren;
  return finish_node(p, c, tuple ? NodeKind::TypeTuple : NodeKind::TypeParen, s);
}

// [T], [T; N]
bool parse_slice_type(Parser& p, Cursor& c) {
  NodeStart s = start_node(p, c);
  Cursor inner = c.contents(c.bump());
  if (!parse_type(p, inner)) return false;
  bool array = p.eat_punct(inner, ";");
  if (array && !parse_expr(p, inner)) return false;
  p.finish_group(inner);
  return finish_node(p, c, array ? NodeKind::TypeArray : NodeKind::TypeSlice, s);
}

// #[attr] name: T, _: T, T, ...
bool parse_fn_ptr_param(Parser& p, Cursor& c) {
  const TokenTable& t = p.tokens();
  NodeStart s = start_node(p, c);
  if (!parse_outer_attributes(p, c, nullptr)) return false;
  TokenIndex name = c.peek();
  bool named = (is_identifier(t, name) || t.is_word(name, "_")) && peek_char(p, c, ':', 1) &&
               !p.peek_punct(c, "::", 1);
  if (named) {
    c.bump();
    c.bump();
  }
  if (p.eat_punct(c, "...")) return finish_node(p, c, NodeKind::Variadic, s);
  if (!parse_type(p, c)) return false;
  return finish_node(p, c, NodeKind::FnPtrParam, s);
}

// -> T, where `+` is not taken
bool parse_return_type(Parser& p, Cursor& c) {
  if (!p.peek_punct(c, "->")) return true;
  NodeStart s = start_node(p, c);
  p.eat_punct(c, "->");
  if (!parse_type_impl(p, c, false)) return false;
  return finish_node(p, c, NodeKind::ReturnType, s);
}

// for<'a> unsafe extern "C" fn(A, b: B, ...) -> R
bool parse_fn_ptr(Parser& p, Cursor& c) {
  NodeStart s = start_node(p, c);
  if (!parse_for_binder(p, c)) return false;
  p.eat_word(c, "unsafe");
  if (p.eat_word(c, "extern")) {
    TokenIndex abi = c.peek();
    if (p.tokens().is_literal(abi)) c.bump();
  }
  if (!p.eat_word(c, "fn")) return p.fail_expected(c, "`fn`");
  if (!p.peek_group(c, Delimiter::Parenthesis)) return p.fail_expected(c, "`(`");
  Cursor inner = c.contents(c.bump());
  while (!inner.at_end()) {
    if (!parse_fn_ptr_param(p, inner)) return false;
    if (!p.eat_punct(inner, ",")) break;
  }
  p.finish_group(inner);
  if (!parse_return_type(p, c)) return false;
  return finish_node(p, c, NodeKind::TypeFnPtr, s);
}

// One bound where `+` is not taken, all of them where it is.
bool parse_bounds_in(Parser& p, Cursor& c, bool plus) {
  if (plus) return parse_type_bounds(p, c, false);
  if (!peek_bound(p, c)) return p.fail_expected(c, "bound");
  return parse_bound(p, c);
}

// impl A + B, dyn A + 'a
bool parse_keyword_bounds(Parser& p, Cursor& c, bool plus, NodeKind kind) {
  NodeStart s = start_node(p, c);
  c.bump();
  if (!parse_bounds_in(p, c, plus)) return false;
  return finish_node(p, c, kind, s);
}

// for<'a> Fn(&'a T) + Send, a trait object written without `dyn`
bool parse_binder_bounds(Parser& p, Cursor& c, bool plus) {
  NodeStart s = start_node(p, c);
  if (!parse_bounds_in(p, c, plus)) return false;
  return finish_node(p, c, NodeKind::TypeBounds, s);
}

// Vec<T>, <T as Tr>::X, m!(tokens)
bool parse_path_type(Parser& p, Cursor& c, TypeForm* form) {
  NodeStart s = start_node(p, c);
  if (!parse_path(p, c, PathStyle::Type)) return false;
  if (peek_macro_args(p, c)) {
    take_macro_args(p, c);
    return finish_node(p, c, NodeKind::TypeMacro, s);
  }
  *form = TypeForm::Path;
  return finish_node(p, c, NodeKind::TypePath, s);
}

bool parse_type_form(Parser& p, Cursor& c, bool plus, TypeForm* form) {
  const TokenTable& t = p.tokens();
  TokenIndex i = c.peek();
  *form = TypeForm::Other;
  if (i == kNoToken) return p.fail_expected(c, "type");
  if (t.is_punct_char(i, '&')) return parse_ref_type(p, c);
  if (t.is_punct_char(i, '*')) return parse_ptr_type(p, c);
  if (t.is_punct_char(i, '!')) return parse_leaf(p, c, NodeKind::TypeNever);
  if (t.is_word(i, "_")) return parse_leaf(p, c, NodeKind::TypeInfer);
  if (t.is_group_of(i, Delimiter::Parenthesis)) return parse_paren_type(p, c, form);
  if (t.is_group_of(i, Delimiter::Bracket)) return parse_slice_type(p, c);
  if (peek_fn_ptr(p, c)) return parse_fn_ptr(p, c);
  if (peek_for_binder(p, c)) return parse_binder_bounds(p, c, plus);
  if (t.is_word(i, "impl")) return parse_keyword_bounds(p, c, plus, NodeKind::TypeImpl);
  if (t.is_word(i, "dyn")) return parse_keyword_bounds(p, c, plus, NodeKind::TypeDyn);
  if (peek_path(p, c, PathStyle::Type)) return parse_path_type(p, c, form);
  return p.fail_expected(c, "type");
}

// A type fragment substituted by a declarative macro arrives in an invisible
// group and stays one type: `&$t` with `$t` = `dyn A + B` is a reference to
// the whole trait object, so it is written back in parentheses.
bool peek_fragment(const Parser& p, const Cursor& c) {
  TokenIndex g = c.pos();
  return g < c.end() && p.tokens().is_invisible(g) && !c.contents(g).at_end();
}

bool parse_type_fragment(Parser& p, Cursor& c) {
  const TokenTable& t = p.tokens();
  TokenIndex g = c.pos();
  Cursor inner = c.contents(g);
  if (!parse_type(p, inner)) return false;
  p.finish_group(inner);
  NodeKind k = p.nodes().back().kind;
  if (k == NodeKind::TypeDyn || k == NodeKind::TypeImpl || k == NodeKind::TypeBounds)
    p.mark(g, Mark::Parenthesize);
  c = Cursor(t, t.subtree_end(g), c.end(), c.group());
  return true;
}

bool parse_type_impl(Parser& p, Cursor& c, bool plus) {
  Nesting nest(p, c);
  if (!nest) return false;
  if (!plus && peek_fragment(p, c)) return parse_type_fragment(p, c);
  NodeStart s = start_node(p, c);
  TypeForm form;
  if (!parse_type_form(p, c, plus, &form)) return false;
  if (!plus || !peek_char(p, c, '+')) return true;
  if (form == TypeForm::Other) return p.fail_at(c.peek(), "ambiguous `+` in a type");
  c.bump();
  if (!parse_type_bounds(p, c, true)) return false;
  return finish_node(p, c, NodeKind::TypeBounds, s);
}

// use<'a, T, Self>
bool parse_use_bound(Parser& p, Cursor& c) {
  const TokenTable& t = p.tokens();
  NodeStart s = start_node(p, c);
  c.bump();  // use
  c.bump();  // `<`
  while (!peek_char(p, c, '>')) {
    TokenIndex i = c.peek();
    if (p.peek_lifetime(c)) {
      if (!parse_lifetime(p, c)) return false;
    } else if (is_identifier(t, i) || t.is_word(i, "Self")) {
      c.bump();
    } else {
      return p.fail_expected(c, "lifetime or type parameter");
    }
    if (!p.eat_punct(c, ",") && !peek_char(p, c, '>')) return p.fail_expected(c, "`,` or `>`");
  }
  c.bump();
  return finish_node(p, c, NodeKind::UseBound, s);
}

// for<'a>, ?, ~const, const, async, in front of a trait path
bool parse_bound_modifiers(Parser& p, Cursor& c) {
  for (;;) {
    if (peek_for_binder(p, c)) {
      if (!parse_for_binder(p, c)) return false;
    } else if (peek_char(p, c, '?')) {
      c.bump();
    } else if (peek_char(p, c, '~') && p.peek_word(c, "const", 1)) {
      c.bump();
      c.bump();
    } else if (!p.eat_word(c, "const") && !p.eat_word(c, "async")) {
      return true;
    }
  }
}

// 'a, use<'a>, (Bound), ?Sized, for<'a> Fn(&'a T), ~const Tr
bool parse_bound(Parser& p, Cursor& c) {
  Nesting nest(p, c);
  if (!nest) return false;
  NodeStart s = start_node(p, c);
  if (p.peek_lifetime(c)) {
    if (!parse_lifetime(p, c)) return false;
    return finish_node(p, c, NodeKind::LifetimeBound, s);
  }
  if (p.peek_word(c, "use") && peek_char(p, c, '<', 1)) return parse_use_bound(p, c);
  if (p.peek_group(c, Delimiter::Parenthesis)) {
    Cursor inner = c.contents(c.bump());
    if (!parse_bound(p, inner)) return false;
    p.finish_group(inner);
    return finish_node(p, c, NodeKind::TraitBound, s);
  }
  if (!parse_bound_modifiers(p, c)) return false;
  if (!peek_path(p, c, PathStyle::Type)) return p.fail_expected(c, "trait bound");
  if (!parse_path(p, c, PathStyle::Type)) return false;
  return finish_node(p, c, NodeKind::TraitBound, s);
}

}  // namespace

bool parse_type(Parser& p, Cursor& c) {
  return parse_type_impl(p, c, true);
}

bool parse_type_no_bounds(Parser& p, Cursor& c) {
  return parse_type_impl(p, c, false);
}

// A + ?Sized + 'a + use<'a, T> + (B); a trailing `+` is allowed.
bool parse_type_bounds(Parser& p, Cursor& c, bool allow_empty) {
  bool any = false;
  while (peek_bound(p, c)) {
    if (!parse_bound(p, c)) return false;
    any = true;
    if (!peek_char(p, c, '+')) break;
    c.bump();
  }
  if (!any && !allow_empty) return p.fail_expected(c, "bound");
  return true;
}

bool peek_type(const Parser& p, const Cursor& c) {
  const TokenTable& t = p.tokens();
  TokenIndex i = c.peek();
  if (i == kNoToken) return false;
  if (t.is_punct_char(i, '&') || t.is_punct_char(i, '*') || t.is_punct_char(i, '!')) return true;
  if (t.is_word(i, "_") || t.is_group_of(i, Delimiter::Parenthesis) ||
      t.is_group_of(i, Delimiter::Bracket))
    return true;
  for (std::string_view w : kTypeWords) {
    if (t.is_word(i, w)) return true;
  }
  return peek_path(p, c, PathStyle::Type);
}

}  // namespace tovrel
