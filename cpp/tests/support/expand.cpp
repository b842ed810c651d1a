/*
 * Runs one expansion and keeps its result next to the input, because the readers need both to
 * render, flatten or relex. The constructor calls the core only for input that lexed. A null
 * output_ therefore sends the readers down their lex error branch, or to an empty result.
 */
#include "support/expand.h"

#include <utility>

namespace tovrel::test {
namespace {

std::string lex_error_text(const LexedInput& input) {
  return "\xE2\x9F\xA8lex error: " + input.error.value_or("") + "\xE2\x9F\xA9";
}

}  // namespace

Expanded::Expanded(LexedInput input) : input_(std::move(input)) {
  if (input_.error) return;
  const tovrel_input view = input_.view();
  output_ = tovrel_expand(&view);
}

Expanded::~Expanded() {
  if (output_) tovrel_output_free(output_);
}

// The exchange leaves the source with a null output, so its destructor frees nothing and each
// output is released once.
Expanded::Expanded(Expanded&& other) noexcept
    : input_(std::move(other.input_)), output_(std::exchange(other.output_, nullptr)) {}

Expanded& Expanded::operator=(Expanded&& other) noexcept {
  // Without this test, self-assignment would free the output and then keep the dangling pointer.
  if (this != &other) {
    if (output_) tovrel_output_free(output_);
    input_ = std::move(other.input_);
    output_ = std::exchange(other.output_, nullptr);
  }
  return *this;
}

std::string Expanded::message() const {
  // A null message must not reach the std::string constructor, so it reads as empty.
  if (!output_ || output_->status == TOVREL_OK || !output_->message) return {};
  return output_->message;
}

std::string Expanded::text() const {
  return output_ ? render(*output_, input_) : lex_error_text(input_);
}

std::string Expanded::spans() const {
  return output_ ? render_with_spans(*output_, input_) : lex_error_text(input_);
}

std::vector<FlatToken> Expanded::flat() const {
  return output_ ? flatten(*output_, input_) : std::vector<FlatToken>{};
}

std::optional<std::string> Expanded::problem() const {
  if (!output_) return "lex error: " + input_.error.value_or("");
  return relex_output(*output_, input_).error;
}

LexedInput Expanded::relexed() const {
  if (output_) return relex_output(*output_, input_);
  LexedInput failed;
  failed.error = "lex error: " + input_.error.value_or("");
  return failed;
}

Expanded expand(std::string_view arg, std::string_view item) {
  return Expanded(lex_expansion(arg, item));
}

Expanded expand(LexedInput input) {
  return Expanded(std::move(input));
}

}  // namespace tovrel::test
