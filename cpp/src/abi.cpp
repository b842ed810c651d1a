// The one entry the bridge calls. The table it is given is checked before
// anything reads it: a malformed table is a bug in the bridge, reported as
// such, never undefined behaviour.
#include "tovrel/abi.h"

#include <new>
#include <string>
#include <vector>

#include "emit/token_sink.h"
#include "expand.h"
#include "tokens.h"

namespace tovrel {

namespace {

struct OutputBox : tovrel_output {
  TokenSink sink;
  std::string message_text;
};

bool valid_token(const tovrel_input& in, const tovrel_token& tok) {
  if (tok.span >= in.span_count) return false;
  switch (tok.kind) {
    case TOVREL_GROUP:
      return tok.delimiter <= TOVREL_NONE && tok.span_open < in.span_count &&
             tok.span_close < in.span_count;
    case TOVREL_PUNCT:
      return tok.spacing <= TOVREL_JOINT && tok.ch > 0x20 && tok.ch < 0x7f;
    case TOVREL_IDENT:
    case TOVREL_LITERAL:
      return tok.text_len > 0 && tok.text_off <= in.text_len &&
             tok.text_len <= in.text_len - tok.text_off;
    default:
      return false;
  }
}

// Every group's subtree lies inside its parent's, and no group crosses from
// the argument into the item.
const char* check_table(const tovrel_input& in) {
  if (in.token_count > 0 && in.tokens == nullptr) return "token table is null";
  if (in.text_len > 0 && in.text == nullptr) return "text arena is null";
  if (in.arg_count > in.token_count) return "argument count exceeds token count";
  if (in.span_count == 0) return "span table is empty";
  std::vector<uint64_t> ends;  // end of each open group
  for (uint64_t i = 0; i < in.token_count; ++i) {
    while (!ends.empty() && ends.back() == i) ends.pop_back();
    if (i == in.arg_count && !ends.empty()) return "a group crosses into the item";
    const tovrel_token& tok = in.tokens[i];
    if (!valid_token(in, tok)) return "malformed token";
    if (tok.kind != TOVREL_GROUP) continue;
    uint64_t end = i + 1 + tok.len;
    uint64_t limit = ends.empty() ? in.token_count : ends.back();
    if (end > limit) return "group overruns its parent";
    if (i < in.arg_count && end > in.arg_count) return "a group crosses into the item";
    ends.push_back(end);
  }
  return nullptr;
}

void publish(OutputBox* box) {
  const std::vector<tovrel_op>& ops = box->sink.ops();
  const std::string& text = box->sink.text();
  box->ops = ops.data();
  box->op_count = static_cast<uint32_t>(ops.size());
  box->text = text.data();
  box->text_len = static_cast<uint32_t>(text.size());
}

}  // namespace

}  // namespace tovrel

extern "C" tovrel_output* tovrel_expand(const tovrel_input* input) {
  using namespace tovrel;
  OutputBox* box = new OutputBox();
  box->status = TOVREL_OK;
  box->message = "";
  const char* fault = input == nullptr ? "input is null" : check_table(*input);
  if (fault != nullptr) {
    box->status = TOVREL_MALFORMED_INPUT;
    box->message_text = fault;
    box->message = box->message_text.c_str();
  } else {
    TokenTable table(input->tokens, input->token_count, input->text);
    corresponds(table, input->arg_count, box->sink);
  }
  publish(box);
  return box;
}

extern "C" void tovrel_output_free(tovrel_output* output) {
  delete static_cast<tovrel::OutputBox*>(output);
}
