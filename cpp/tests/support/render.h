// Token tables and output ops printed as text, for readable assertions.
//
// render: the tokens separated by one space, except that nothing follows a
// Joint Punct, so jointness is what glues: `::core::compile_error!{"m"}`
// prints as `:: core :: compile_error ! { "m" }`, a lifetime as `'a`, and
// `#` Alone then `!` as `# !`. Groups print their delimiters as tokens,
// `( a , b )`, `( )` when empty; invisible groups as `⟦ a ⟧`. Identifiers
// print their written form (`r#fn`), literals their written form, a STRING op
// as string_literal.h writes it; a PARSE op prints the tokens its text lexes
// to, a COPY op the copied tokens.
//
// render_with_spans: the same, each token followed by `@` and its span
// (span_text.h: `3..5`, `arg:3..5`, `cs`). A group prints its whole span after
// its opening delimiter. When its open or close span differs from the whole
// span it also prints `/open` there and `@close` after its closing delimiter:
// `(@4..9/4..5 a@5..6 )@8..9` is a group with its own delimiter spans (as
// lexed, or copied); `(@4..9 a@5..6 )` is one whose three spans are the same
// (rebuilt by an OPEN op, or a doc comment's brackets).
//
// When the op list is faulty (relex_output's error), the rendering of ops
// ends with ` ⟨problem: what⟩`, so no assertion on the text can pass.
#ifndef TOVREL_TEST_SUPPORT_RENDER_H
#define TOVREL_TEST_SUPPORT_RENDER_H

#include <string>
#include <vector>

#include "support/flatten.h"
#include "support/lexed_input.h"
#include "tovrel/abi.h"

namespace tovrel::test {

std::string render(const LexedInput& input);
std::string render_with_spans(const LexedInput& input);
std::string render(const tovrel_output& output, const LexedInput& input);
std::string render_with_spans(const tovrel_output& output, const LexedInput& input);
// The printing both forms share, over tokens of one pre-order sequence.
std::string render_tokens(const std::vector<FlatToken>& tokens, bool with_spans);

}  // namespace tovrel::test

#endif  // TOVREL_TEST_SUPPORT_RENDER_H
