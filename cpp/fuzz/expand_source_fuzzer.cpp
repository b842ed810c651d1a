// Fuzz target: bytes as Rust source, through the test lexer and the whole
// expansion. The first line is the attribute's argument, the rest the item.
//
// The core reads the lexed table from a guarded copy (guarded_table.h), so
// any read outside it crashes. Whatever the source, an expansion that lexes
// must give a well-formed op list (relex_output finds no fault), the same op
// list a second time, and, when it is the function rather than a compile
// error, a function that the core accepts again: what the macro writes out
// is read back by the compiler.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "guarded_table.h"
#include "support/lexer.h"
#include "support/relex.h"
#include "support/render.h"

namespace {

using tovrel::test::LexedInput;

[[noreturn]] void fault(const std::string& what) {
  std::fprintf(stderr, "expand_source_fuzzer: %s\n", what.c_str());
  std::abort();
}

// One expansion of a lexed table, read from a guarded copy of it.
class Expansion {
 public:
  explicit Expansion(const LexedInput& in) : table_(in.view()) {
    if (!table_.ok()) fault("cannot reserve address space for the guarded table");
    out_ = tovrel_expand(&table_.input());
  }
  ~Expansion() { tovrel_output_free(out_); }
  Expansion(const Expansion&) = delete;
  Expansion& operator=(const Expansion&) = delete;

  const tovrel_output& out() const { return *out_; }

 private:
  tovrel::fuzz::GuardedTable table_;
  tovrel_output* out_ = nullptr;
};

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
  LexedInput in = tovrel::test::lex_expansion(arg, item);
  if (in.error) return;  // the compiler never hands over what does not lex
  Expansion first(in);
  LexedInput relexed = tovrel::test::relex_output(first.out(), in);
  if (relexed.error) fault("faulty op list: " + *relexed.error);
  Expansion second(in);
  if (!same_ops(first.out(), second.out())) fault("a second expansion differs");
  if (is_compile_error(first.out())) return;
  Expansion again(relexed);
  LexedInput twice = tovrel::test::relex_output(again.out(), relexed);
  if (twice.error) fault("re-expansion: faulty op list: " + *twice.error);
  if (is_compile_error(again.out())) {
    fault("the re-emitted function is refused: " + tovrel::test::render(again.out(), relexed) +
          "\nre-emitted: " + tovrel::test::render(first.out(), in));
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
