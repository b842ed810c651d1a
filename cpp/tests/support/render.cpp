/*
 * Prints flat tokens as one line of text and puts back the closers, which have no token of their
 * own. Each token's depth is checked against a stack of open groups to see which closers are due,
 * and a printer handles spacing and span suffixes. Output ops are first rebuilt into a table by
 * relex_output, so both kinds of input print alike.
 */
#include "support/render.h"

#include "support/relex.h"
#include "support/span_text.h"

namespace tovrel::test {
namespace {

// Both arrays are indexed by the delimiter value, so their order must follow tovrel_delimiter.
constexpr const char* kOpeners[] = {"(", "{", "[", "\xE2\x9F\xA6"};
constexpr const char* kClosers[] = {")", "}", "]", "\xE2\x9F\xA7"};

bool has_own_delimiter_spans(const FlatToken& group) {
  return group.open != group.span || group.close != group.span;
}

class Printer {
 public:
  explicit Printer(bool with_spans) : with_spans_(with_spans) {}

  void token(const FlatToken& token) {
    const bool joint = token.kind == TOVREL_PUNCT && token.spacing == TOVREL_JOINT;
    if (token.kind == TOVREL_GROUP) return open(token);
    std::string text = token.raw ? "r#" + token.text : token.text;
    if (with_spans_) text += "@" + span_text(token.span);
    item(text, joint);
  }

  void close(const FlatToken& group) {
    std::string text = kClosers[group.delimiter];
    if (with_spans_ && has_own_delimiter_spans(group)) text += "@" + span_text(group.close);
    item(text, false);
  }

  std::string take() { return std::move(out_); }

 private:
  void open(const FlatToken& group) {
    std::string text = kOpeners[group.delimiter];
    if (with_spans_) {
      text += "@" + span_text(group.span);
      if (has_own_delimiter_spans(group)) text += "/" + span_text(group.open);
    }
    item(text, false);
  }

  void item(const std::string& text, bool joint) {
    // A Joint punct suppresses the space after it: a Joint ':' and the next ':' print as "::", an
    // Alone one as ": :".
    if (!out_.empty() && !glue_next_) out_ += ' ';
    out_ += text;
    glue_next_ = joint;
  }

  bool with_spans_;
  bool glue_next_ = false;
  std::string out_;
};

std::string render_ops(const tovrel_output& output, const LexedInput& input, bool with_spans) {
  const LexedInput table = relex_output(output, input);
  std::vector<FlatToken> tokens = flatten(table);
  // The rebuilt table begins with the argument's tokens, which no op produced.
  tokens.erase(tokens.begin(), tokens.begin() + table.arg_count);
  std::string text = render_tokens(tokens, with_spans);
  if (table.error) text += " \xE2\x9F\xA8problem: " + *table.error + "\xE2\x9F\xA9";
  return text;
}

}  // namespace

std::string render_tokens(const std::vector<FlatToken>& tokens, bool with_spans) {
  Printer printer(with_spans);
  std::vector<size_t> open;  // indices of the groups whose closer is still due
  auto close_until = [&](size_t depth) {
    while (open.size() > depth) {
      printer.close(tokens[open.back()]);
      open.pop_back();
    }
  };
  for (size_t i = 0; i < tokens.size(); ++i) {
    // Closers come before the token that follows the group. For "(a) b", b has depth 0 while one
    // group is open, so ")" is printed first.
    close_until(tokens[i].depth);
    printer.token(tokens[i]);
    if (tokens[i].kind == TOVREL_GROUP) open.push_back(i);
  }
  // Groups that reach the end of the list have no later token to trigger their closers.
  close_until(0);
  return printer.take();
}

std::string render(const LexedInput& input) {
  return render_tokens(flatten(input), false);
}

std::string render_with_spans(const LexedInput& input) {
  return render_tokens(flatten(input), true);
}

std::string render(const tovrel_output& output, const LexedInput& input) {
  return render_ops(output, input, false);
}

std::string render_with_spans(const tovrel_output& output, const LexedInput& input) {
  return render_ops(output, input, true);
}

}  // namespace tovrel::test
