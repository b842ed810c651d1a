// Fuzz target: arbitrary token tables (table_bytes.h) handed to the C entry.
//
// The core must refuse a table that breaks its rules (status MALFORMED, no
// ops, a message) or expand it, and never read outside the table: it reads a
// guarded copy (guarded_table.h), where any access outside crashes. An
// expansion's ops
// must stay inside the table too (COPY of an existing token, span ids below
// span_count, texts inside the output arena, groups balanced), and the same
// table must give the same answer twice.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "guarded_table.h"
#include "table_bytes.h"
#include "tovrel/abi.h"

namespace {

[[noreturn]] void fault(const char* what, uint32_t op) {
  std::fprintf(stderr, "expand_table_fuzzer: op %u: %s\n", op, what);
  std::abort();
}

bool text_inside(const tovrel_output& out, const tovrel_op& op) {
  return op.text_off <= out.text_len && op.text_len <= out.text_len - op.text_off;
}

void check_op(const tovrel_input& in, const tovrel_output& out, uint32_t i, uint32_t& open) {
  const tovrel_op& op = out.ops[i];
  switch (op.kind) {
    case TOVREL_OP_COPY:
      if (op.index >= in.token_count) fault("COPY of a token outside the table", i);
      return;
    case TOVREL_OP_IDENT:
    case TOVREL_OP_STRING:
    case TOVREL_OP_PARSE:
      if (!text_inside(out, op)) fault("text outside the output arena", i);
      break;
    case TOVREL_OP_PUNCT:
      break;
    case TOVREL_OP_OPEN:
      if (op.delimiter > TOVREL_NONE) fault("OPEN with an unknown delimiter", i);
      ++open;
      break;
    case TOVREL_OP_CLOSE:
      if (open == 0) fault("CLOSE without OPEN", i);
      --open;
      return;
    default:
      fault("unknown op kind", i);
  }
  if (op.kind != TOVREL_OP_PARSE && op.span >= in.span_count) fault("span id outside the table", i);
}

void check_output(const tovrel_input& in, const tovrel_output& out) {
  if (out.message == nullptr) fault("no message", 0);
  if (out.status == TOVREL_MALFORMED_INPUT) {
    if (out.op_count != 0) fault("ops beside a MALFORMED status", 0);
    if (out.message[0] == '\0') fault("MALFORMED without a message", 0);
    return;
  }
  if (out.status != TOVREL_OK) fault("unknown status", 0);
  if (out.op_count > 0 && out.ops == nullptr) fault("op list is null", 0);
  if (out.text_len > 0 && out.text == nullptr) fault("text arena is null", 0);
  uint32_t open = 0;
  for (uint32_t i = 0; i < out.op_count; ++i) check_op(in, out, i, open);
  if (open != 0) fault("a group is never closed", out.op_count);
}

bool same_output(const tovrel_output& a, const tovrel_output& b) {
  return a.status == b.status && a.op_count == b.op_count && a.text_len == b.text_len &&
         std::strcmp(a.message, b.message) == 0 &&
         (a.op_count == 0 || std::memcmp(a.ops, b.ops, a.op_count * sizeof(tovrel_op)) == 0) &&
         (a.text_len == 0 || std::memcmp(a.text, b.text, a.text_len) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tovrel::fuzz::TableBytes bytes(data, size);
  tovrel::fuzz::GuardedTable table(bytes.input());
  if (!table.ok()) fault("cannot reserve address space for the guarded table", 0);
  tovrel_output* first = tovrel_expand(&table.input());
  if (first == nullptr) fault("tovrel_expand returned null", 0);
  check_output(table.input(), *first);
  tovrel_output* second = tovrel_expand(&table.input());
  if (!same_output(*first, *second)) fault("a second expansion differs from the first", 0);
  tovrel_output_free(second);
  tovrel_output_free(first);
  return 0;
}
