// The output of an expansion as it is built: a flat list of ops for the
// bridge and the byte arena their texts live in.
#ifndef TOVREL_EMIT_TOKEN_SINK_H
#define TOVREL_EMIT_TOKEN_SINK_H

#include <string>
#include <string_view>
#include <vector>

#include "tokens.h"

namespace tovrel {

class TokenSink {
 public:
  // Input token i (a group with its whole subtree) exactly as it came.
  void copy(TokenIndex i) { push(TOVREL_OP_COPY, 0, 0, 0, 0, 0, i); }
  void ident(std::string_view text, bool raw, SpanId span);
  void punct(char c, Spacing spacing, SpanId span) {
    push(TOVREL_OP_PUNCT, 0, static_cast<uint8_t>(spacing), 0, static_cast<unsigned char>(c), span,
         0);
  }
  // A string literal whose value is `text`, written by the compiler.
  void string_literal(std::string_view text, SpanId span);
  // Source text that the compiler turns into tokens at the call site.
  void parse(std::string_view source);
  // A group whose span (and both delimiters' spans) is `span`.
  void open(Delimiter d, SpanId span) {
    push(TOVREL_OP_OPEN, static_cast<uint8_t>(d), 0, 0, 0, span, 0);
  }
  void close() { push(TOVREL_OP_CLOSE, 0, 0, 0, 0, 0, 0); }

  const std::vector<tovrel_op>& ops() const { return ops_; }
  const std::string& text() const { return text_; }
  std::vector<tovrel_op>& mutable_ops() { return ops_; }
  std::string& mutable_text() { return text_; }
  void reserve(size_t ops) { ops_.reserve(ops); }

 private:
  void push(uint32_t kind, uint8_t delimiter, uint8_t spacing, uint8_t raw, uint32_t ch,
            SpanId span, TokenIndex index) {
    tovrel_op op{};
    op.kind = static_cast<uint8_t>(kind);
    op.delimiter = delimiter;
    op.spacing = spacing;
    op.raw = raw;
    op.ch = ch;
    op.span = span;
    op.index = index;
    ops_.push_back(op);
  }
  void push_text(uint32_t kind, std::string_view text, bool raw, SpanId span);

  std::vector<tovrel_op> ops_;
  std::string text_;
};

}  // namespace tovrel

#endif  // TOVREL_EMIT_TOKEN_SINK_H
