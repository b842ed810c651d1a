/*
 * Builds the link line for a name and writes the documentation attributes as new tokens.
 * append_doc_attributes takes the line ready made, and each group it opens is closed before it
 * returns, so the sink stays balanced with or without the alias.
 */
#include "doc_attrs.h"

namespace tovrel {

std::string documentation_line(std::string_view name) {
  constexpr std::string_view kOpening = "This corresponds to [";
  constexpr std::string_view kManualPath = "/docs/manmaster/man3/";
  constexpr std::string_view kClosing = ".html).";
  std::string line;
  // The name occurs twice, and the 4 covers two backquotes and "](", so a 3-byte name adds 10 to
  // the fixed parts.
  line.reserve(kOpening.size() + kManualBase.size() + kManualPath.size() + kClosing.size() +
               2 * name.size() + 4);
  line += kOpening;
  line += '`';
  line += name;
  line += '`';
  line += "](";
  line += kManualBase;
  line += kManualPath;
  line += name;
  line += kClosing;
  return line;
}

namespace {

// #[doc = <value>] where the value comes from `write_value`.
template <typename WriteValue>
void append_doc_name_value(TokenSink& out, WriteValue write_value) {
  out.punct('#', Spacing::Alone, kCallSite);
  out.open(Delimiter::Bracket, kCallSite);
  out.ident("doc", false, kCallSite);
  out.punct('=', Spacing::Alone, kCallSite);
  // Runs inside the open bracket, so it must write just the value and leave no group open.
  write_value();
  out.close();
}

}  // namespace

void append_doc_attributes(TokenSink& out, std::string_view line, std::string_view name,
                           bool with_alias) {
  append_doc_name_value(out, [&] { out.parse("\"\""); });
  append_doc_name_value(out, [&] { out.string_literal(line, kCallSite); });
  if (!with_alias) return;
  out.punct('#', Spacing::Alone, kCallSite);
  out.open(Delimiter::Bracket, kCallSite);
  out.ident("doc", false, kCallSite);
  out.open(Delimiter::Parenthesis, kCallSite);
  out.ident("alias", false, kCallSite);
  out.punct('=', Spacing::Alone, kCallSite);
  out.string_literal(name, kCallSite);
  out.close();
  out.close();
}

}  // namespace tovrel
