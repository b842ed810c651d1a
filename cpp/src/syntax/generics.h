// Generic parameters `<'a: 'b, T: Bound = Default, const N: usize = 3>`, the
// `for<'a>` binder and where clauses.
#ifndef TOVREL_SYNTAX_GENERICS_H
#define TOVREL_SYNTAX_GENERICS_H

#include <vector>

#include "syntax/parser.h"

namespace tovrel {

struct GenericParam {
  enum class Kind : uint8_t { Lifetime, Type, Const };
  Kind kind = Kind::Type;
  TokenIndex begin = kNoToken;  // raw range of the parameter, its attributes
  TokenIndex end = kNoToken;    // included, its comma excluded
  TokenIndex comma = kNoToken;  // the comma after it, if written
};

struct GenericParamList {
  TokenIndex lt = kNoToken;  // `<`
  TokenIndex gt = kNoToken;  // `>`
  std::vector<GenericParam> params;
};

struct WhereClause {
  TokenIndex where = kNoToken;
  TokenIndex begin = kNoToken;  // raw range of the predicates and commas
  TokenIndex end = kNoToken;
  bool empty = true;  // `where` with no predicate
};

// `<...>` when the next token is `<`; nothing otherwise. A `:` with no bound
// after it is marked Dropped. Parameters of any kind are taken in any order.
// `out` may be null.
bool parse_generic_params(Parser& p, Cursor& c, GenericParamList* out);
// `for<'a, 'b>` when the next token is `for` followed by `<`.
bool parse_for_binder(Parser& p, Cursor& c);
// `where ...` when the next token is `where`; stops before a `{`, `;` or `=`
// that ends the predicates. A `where` with no predicate is marked Dropped.
// `out` may be null.
bool parse_where_clause(Parser& p, Cursor& c, WhereClause* out);

}  // namespace tovrel

#endif  // TOVREL_SYNTAX_GENERICS_H
