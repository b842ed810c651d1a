// The test harness: lex an argument and an item, run the core on them, and
// read the result in the forms of render.h and flatten.h.
//
//   const Expanded e = expand("name", "fn f() {}");
//   EXPECT_EQ(e.status(), TOVREL_OK);
//   EXPECT_EQ(e.text(), "# [ doc = \"\" ] ... fn f ( ) { }");
//
// When the sources do not lex, the core is not called: status() is
// kNotExpanded and text() and spans() read `⟨lex error: what⟩`.
#ifndef TOVREL_TEST_SUPPORT_EXPAND_H
#define TOVREL_TEST_SUPPORT_EXPAND_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/flatten.h"
#include "support/lexed_input.h"
#include "support/lexer.h"
#include "support/relex.h"
#include "support/render.h"
#include "tovrel/abi.h"

namespace tovrel::test {

constexpr uint32_t kNotExpanded = UINT32_MAX;

// Owns one expansion: its input and the core's output (released with
// tovrel_output_free). Movable, not copyable.
class Expanded {
 public:
  explicit Expanded(LexedInput input);
  ~Expanded();
  Expanded(Expanded&& other) noexcept;
  Expanded& operator=(Expanded&& other) noexcept;
  Expanded(const Expanded&) = delete;
  Expanded& operator=(const Expanded&) = delete;

  const LexedInput& input() const { return input_; }
  // Null when the input did not lex.
  const tovrel_output* output() const { return output_; }
  uint32_t status() const { return output_ ? output_->status : kNotExpanded; }
  // The core's message when status() is not TOVREL_OK; empty otherwise.
  std::string message() const;

  std::string text() const;   // render
  std::string spans() const;  // render_with_spans
  std::vector<FlatToken> flat() const;
  // The lex error, the core's message on a malformed input, or the first
  // fault of the op list; nullopt when the output is well formed.
  std::optional<std::string> problem() const;
  // relex_output: the argument and the re-emitted item, ready for expand().
  LexedInput relexed() const;

 private:
  LexedInput input_;
  tovrel_output* output_ = nullptr;
};

Expanded expand(std::string_view arg, std::string_view item);
Expanded expand(LexedInput input);

}  // namespace tovrel::test

#endif  // TOVREL_TEST_SUPPORT_EXPAND_H
