/*
 * Each op that carries text keeps only an offset and a length into one shared arena.
 */
#include "emit/token_sink.h"

namespace tovrel {

void TokenSink::push_text(uint32_t kind, std::string_view text, bool raw, SpanId span) {
  push(kind, 0, 0, raw ? 1 : 0, 0, span, 0);
  // The arena's size before the append is where this text begins: after `abc` as the first text,
  // the next gets offset 3.
  ops_.back().text_off = static_cast<uint32_t>(text_.size());
  ops_.back().text_len = static_cast<uint32_t>(text.size());
  text_ += text;
}

void TokenSink::ident(std::string_view text, bool raw, SpanId span) {
  push_text(TOVREL_OP_IDENT, text, raw, span);
}

void TokenSink::string_literal(std::string_view text, SpanId span) {
  push_text(TOVREL_OP_STRING, text, false, span);
}

void TokenSink::parse(std::string_view source) {
  push_text(TOVREL_OP_PARSE, source, false, kCallSite);
}

}  // namespace tovrel
