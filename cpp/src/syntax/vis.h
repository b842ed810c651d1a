// Visibility: nothing, `pub`, `pub(crate)`, `pub(self)`, `pub(super)`,
// `pub(in path)`.
#ifndef TOVREL_SYNTAX_VIS_H
#define TOVREL_SYNTAX_VIS_H

#include "syntax/parser.h"

namespace tovrel {

struct Visibility {
  enum class Kind : uint8_t { None, Public, RestrictedWord, RestrictedPath };
  Kind kind = Kind::None;
  TokenIndex pub = kNoToken;
  TokenIndex group = kNoToken;       // the parenthesis group of a restriction
  TokenIndex in = kNoToken;          // RestrictedPath
  TokenIndex path_begin = kNoToken;  // raw range of the word or path
  TokenIndex path_end = kNoToken;
};

// Never fails on its own: anything that is not a visibility is left for the
// caller. Fails only on a malformed path after `pub(in`.
bool parse_visibility(Parser& p, Cursor& c, Visibility* out);

}  // namespace tovrel

#endif  // TOVREL_SYNTAX_VIS_H
