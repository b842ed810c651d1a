// Attributes: `#[path]`, `#[path(tokens)]`, `#[path = expr]`, and the inner
// forms `#![...]`. Doc comments reach the macro in the `doc = "..."` form.
#ifndef TOVREL_SYNTAX_ATTR_H
#define TOVREL_SYNTAX_ATTR_H

#include <vector>

#include "syntax/parser.h"

namespace tovrel {

struct Attribute {
  enum class Form : uint8_t { Path, List, NameValue };
  bool inner = false;
  TokenIndex hash = kNoToken;
  TokenIndex bang = kNoToken;     // inner attributes only
  TokenIndex bracket = kNoToken;  // the bracket group
  Form form = Form::Path;
  TokenIndex path_begin = kNoToken;  // raw range of the path
  TokenIndex path_end = kNoToken;
  TokenIndex list = kNoToken;         // Form::List: the delimiter group
  TokenIndex eq = kNoToken;           // Form::NameValue
  TokenIndex value_begin = kNoToken;  // Form::NameValue: raw range of the value
  TokenIndex value_end = kNoToken;
};

// Outer attributes, as long as `#` follows; each is appended to `out` when
// `out` is not null.
bool parse_outer_attributes(Parser& p, Cursor& c, std::vector<Attribute>* out);
// Inner attributes, as long as `#` and `!` follow.
bool parse_inner_attributes(Parser& p, Cursor& c, std::vector<Attribute>* out);

}  // namespace tovrel

#endif  // TOVREL_SYNTAX_ATTR_H
