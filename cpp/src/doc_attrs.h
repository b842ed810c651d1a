// The three documentation attributes that the macro adds: an empty line, the
// line that links NAME to its manual page, and the search alias NAME.
#ifndef TOVREL_DOC_ATTRS_H
#define TOVREL_DOC_ATTRS_H

#include <string>
#include <string_view>

#include "emit/token_sink.h"

namespace tovrel {

// The manual site: scheme and host, no trailing slash.
constexpr std::string_view kManualBase = "https://manual.tovrel.dev";

// "This corresponds to [`NAME`](BASE/docs/manmaster/man3/NAME.html)."
std::string documentation_line(std::string_view name);

// #[doc = ""] #[doc = "LINE"] #[doc(alias = "NAME")], every token at the
// call site; the alias is left out when `with_alias` is false.
void append_doc_attributes(TokenSink& out, std::string_view line, std::string_view name,
                           bool with_alias);

}  // namespace tovrel

#endif  // TOVREL_DOC_ATTRS_H
