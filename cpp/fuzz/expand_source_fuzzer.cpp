// Fuzz target: bytes as Rust source, through the test lexer and the whole
// expansion. The first line is the attribute's argument, the rest the item.
//
// Whatever the source, an expansion that lexes must give a well-formed op
// list (relex_output finds no fault), the same op list a second time, and,
// when it is the function rather than a compile error, a function that the
// core accepts again: what the macro writes out is read back by the compiler.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "support/expand.h"

namespace {

using tovrel::test::Expanded;

[[noreturn]] void fault(const std::string& what) {
  std::fprintf(stderr, "expand_source_fuzzer: %s\n", what.c_str());
  std::abort();
}

// A compile error starts `::core::compile_error!`; the function starts with
// its attributes, the added documentation among them.
bool is_compile_error(const tovrel_output& out) {
  return out.op_count > 0 && out.ops[0].kind == TOVREL_OP_PUNCT && out.ops[0].ch == ':';
}

bool same_ops(const tovrel_output& a, const tovrel_output& b) {
  return a.status == b.status && a.op_count == b.op_count && a.text_len == b.text_len &&
         (a.op_count == 0 || std::memcmp(a.ops, b.ops, a.op_count * sizeof(tovrel_op)) == 0) &&
         (a.text_len == 0 || std::memcmp(a.text, b.text, a.text_len) == 0);
}

void check_expansion(std::string_view arg, std::string_view item) {
  Expanded first = tovrel::test::expand(arg, item);
  if (first.output() == nullptr) return;  // does not lex: the compiler never calls us
  if (std::optional<std::string> p = first.problem()) fault("faulty op list: " + *p);
  Expanded second = tovrel::test::expand(arg, item);
  if (!same_ops(*first.output(), *second.output())) fault("a second expansion differs");
  if (is_compile_error(*first.output())) return;
  Expanded again = tovrel::test::expand(first.relexed());
  if (std::optional<std::string> p = again.problem()) fault("re-expansion: faulty op list: " + *p);
  if (is_compile_error(*again.output())) {
    fault("the re-emitted function is refused: " + again.text() + "\nre-emitted: " + first.text());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  size_t newline = bytes.find('\n');
  if (newline == std::string_view::npos) {
    check_expansion(bytes, {});
  } else {
    check_expansion(bytes.substr(0, newline), bytes.substr(newline + 1));
  }
  return 0;
}
