// Functions: the annotated item itself, and the signature that nested
// functions share with it.
//
//   #[attr] pub(crate) const async unsafe extern "C" fn name<'a, T>(
//       &self, x: T, ...) -> R where T: Copy { #![inner] statements }
#ifndef TOVREL_SYNTAX_FUNCTION_H
#define TOVREL_SYNTAX_FUNCTION_H

#include <vector>

#include "syntax/attr.h"
#include "syntax/generics.h"
#include "syntax/parser.h"
#include "syntax/vis.h"

namespace tovrel {

struct Signature {
  TokenIndex begin = kNoToken;  // raw range of the whole signature
  TokenIndex end = kNoToken;
  TokenIndex const_kw = kNoToken;
  TokenIndex async_kw = kNoToken;
  TokenIndex unsafe_kw = kNoToken;
  TokenIndex extern_kw = kNoToken;
  TokenIndex abi = kNoToken;  // the ABI string literal
  TokenIndex fn_kw = kNoToken;
  TokenIndex name = kNoToken;
  bool has_generics = false;
  GenericParamList generics;
  TokenIndex params = kNoToken;     // the parenthesis group
  TokenIndex ret_begin = kNoToken;  // raw range of `->` and the type
  TokenIndex ret_end = kNoToken;
  WhereClause where;
};

struct Body {
  TokenIndex brace = kNoToken;
  TokenIndex stmts_begin = kNoToken;  // statements: [stmts_begin, end of brace)
};

struct FunctionItem {
  // The outer attributes in source order, then the inner ones that open the
  // body, in source order.
  std::vector<Attribute> attrs;
  Visibility vis;
  Signature sig;
  Body body;
};

// Which words a function's name may not be.
enum class NameRule : uint8_t {
  Annotated,  // the macro's fixed list of refused words
  Nested,     // the language's reserved words
};

// The qualifiers through the where clause: `const async unsafe extern "abi"
// fn name<generics>(params) -> ret where ...`. `out` may be null.
bool parse_signature(Parser& p, Cursor& c, Signature* out, NameRule rule);

// The parameters inside the parenthesis group `c` (receiver first only,
// patterns with types, a trailing variadic).
bool parse_fn_params(Parser& p, Cursor& c);

// The annotated item: exactly one function with a body, every token used.
bool parse_function_item(Parser& p, Cursor& c, FunctionItem* out);

}  // namespace tovrel

#endif  // TOVREL_SYNTAX_FUNCTION_H
