// Identifiers as names: the written form (`r#` kept), the words that cannot
// name anything, and the step that reads one name.
#ifndef TOVREL_SYNTAX_IDENT_H
#define TOVREL_SYNTAX_IDENT_H

#include <string>
#include <string_view>

#include "syntax/parser.h"

namespace tovrel {

// The identifier as written: `r#` first for a raw identifier.
std::string written_form(const TokenTable& t, TokenIndex ident);

// `_` and the keywords that can never be a name, compared by written form
// (so a raw identifier is never refused).
bool is_refused_word(std::string_view written);
// The identifier token `ident` is a refused word (never when raw).
bool is_refused_ident(const TokenTable& t, TokenIndex ident);

// "expected identifier, found keyword `w`"
std::string found_keyword_message(std::string_view written);

// The annotated function's name: one identifier that is not a refused word.
bool parse_name(Parser& p, Cursor& c, TokenIndex* out);

// A nested item's name, by the language's own rule: any identifier that is
// not reserved (so `try`, a name in the 2015 edition, is taken).
bool parse_item_name(Parser& p, Cursor& c, TokenIndex* out);

}  // namespace tovrel

#endif  // TOVREL_SYNTAX_IDENT_H
