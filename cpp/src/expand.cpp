#include "expand.h"

#include "compile_error.h"
#include "doc_attrs.h"
#include "emit/emit_function.h"
#include "syntax/argument.h"
#include "syntax/function.h"
#include "syntax/ident.h"

namespace tovrel {

namespace {

// The search alias would repeat the function's own name, which the compiler
// refuses: the name is found without it.
bool alias_differs_from_name(const TokenTable& t, TokenIndex fn_name, std::string_view name) {
  return t.text(fn_name) != name;
}

void emit_function(const Parser& p, const FunctionItem& f, std::string_view name,
                   std::string_view line, TokenSink& out) {
  emit_outer_attributes(p, f.attrs, out);
  append_doc_attributes(out, line, name, alias_differs_from_name(p.tokens(), f.sig.name, name));
  emit_visibility(p, f.vis, out);
  emit_signature(p, f.sig, out);
  emit_body(p, f.body, f.attrs, out);
}

}  // namespace

void corresponds(const TokenTable& tokens, TokenIndex arg_count, TokenSink& out) {
  ArgumentResult arg = parse_argument(tokens, 0, arg_count);
  if (arg.ident == kNoToken) {
    render_compile_error(arg.error, out);
    return;
  }
  Parser p(tokens);
  Cursor item(tokens, arg_count, tokens.size(), kNoToken);
  FunctionItem f;
  if (!parse_function_item(p, item, &f)) {
    render_compile_error(p.error(), out);
    return;
  }
  std::string name = written_form(tokens, arg.ident);
  std::string line = documentation_line(name);
  // Every item token can become one op, and a group two.
  out.reserve(2 * (tokens.size() - arg_count) + 32);
  emit_function(p, f, name, line, out);
}

}  // namespace tovrel
