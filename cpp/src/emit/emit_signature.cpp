#include "emit/emit_function.h"
#include "emit/emit_tokens.h"

namespace tovrel {

namespace {

void emit_params_of_kind(const Parser& p, const GenericParamList& g, bool lifetimes, TokenSink& out,
                         bool* last_had_comma, bool* wrote_any) {
  for (const GenericParam& param : g.params) {
    if ((param.kind == GenericParam::Kind::Lifetime) != lifetimes) continue;
    if (*wrote_any && !*last_had_comma) out.punct(',', Spacing::Alone, kCallSite);
    emit_tokens(p, param.begin, param.end, out);
    if (param.comma != kNoToken) emit_tokens(p, param.comma, param.comma + 1, out);
    *last_had_comma = param.comma != kNoToken;
    *wrote_any = true;
  }
}

// <'a, 'b, T, const N: usize>: lifetimes first, in source order, then the
// rest in source order; a lifetime written without a comma before a moved
// parameter gets a new one.
void emit_generic_params(const Parser& p, const GenericParamList& g, TokenSink& out) {
  emit_tokens(p, g.lt, g.lt + 1, out);
  bool last_had_comma = false;
  bool wrote_any = false;
  emit_params_of_kind(p, g, true, out, &last_had_comma, &wrote_any);
  emit_params_of_kind(p, g, false, out, &last_had_comma, &wrote_any);
  emit_tokens(p, g.gt, g.gt + 1, out);
}

}  // namespace

// const async unsafe extern "C" fn name<...>(...) -> R where ...
void emit_signature(const Parser& p, const Signature& s, TokenSink& out) {
  if (!s.has_generics) {
    emit_tokens(p, s.begin, s.end, out);
    return;
  }
  emit_tokens(p, s.begin, s.generics.lt, out);
  emit_generic_params(p, s.generics, out);
  emit_tokens(p, s.generics.gt + 1, s.end, out);
}

}  // namespace tovrel
