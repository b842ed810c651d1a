// Writing the annotated function back: its attributes, visibility,
// signature and body, each token with the span it came with.
#ifndef TOVREL_EMIT_EMIT_FUNCTION_H
#define TOVREL_EMIT_EMIT_FUNCTION_H

#include <vector>

#include "emit/token_sink.h"
#include "syntax/function.h"

namespace tovrel {

// `#`, `!` for an inner one, and the rebuilt bracket group.
void emit_attribute(const Parser& p, const Attribute& a, TokenSink& out);
// Every outer attribute, in source order.
void emit_outer_attributes(const Parser& p, const std::vector<Attribute>& attrs, TokenSink& out);
void emit_visibility(const Parser& p, const Visibility& v, TokenSink& out);
// The signature, with lifetime parameters moved in front of the others.
void emit_signature(const Parser& p, const Signature& s, TokenSink& out);
// The body's brace group: the inner attributes, then the statements.
void emit_body(const Parser& p, const Body& b, const std::vector<Attribute>& attrs, TokenSink& out);

}  // namespace tovrel

#endif  // TOVREL_EMIT_EMIT_FUNCTION_H
