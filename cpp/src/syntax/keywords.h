// The words of the language that can never be a name, looked up in a hash
// set built at compile time: identifiers are checked on nearly every token.
#ifndef TOVREL_SYNTAX_KEYWORDS_H
#define TOVREL_SYNTAX_KEYWORDS_H

#include <string_view>

namespace tovrel {

// The strict and reserved keywords: never an identifier in a path, a pattern
// binding or a type name. `crate`, `self`, `super` and `Self` are among them:
// they start paths but are not identifiers. `try` is not (a name in the 2015
// edition), nor `_` (a pattern).
bool is_reserved_word(std::string_view word);

}  // namespace tovrel

#endif  // TOVREL_SYNTAX_KEYWORDS_H
