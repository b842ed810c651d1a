// Throughput of the C++ core alone: tovrel_expand over the benchmark crate's
// functions, as token tables lexed once before anything is timed.
//
//   core_bench [benchmark flags] FUNCTIONS_FILE
//
// FUNCTIONS_FILE holds records "NAME\nITEM" each ended by a line holding
// only U+001E, as the bench driver writes them. Besides the timings each
// benchmark reports, measured once outside the timing, the allocations of
// its expansions: the mean number per expansion and the peak bytes live
// during one (its output included), the highest over the functions it runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "alloc_count.h"
#include "support/lexer.h"
#include "tovrel/abi.h"

namespace {

using tovrel::test::LexedInput;

constexpr std::string_view kRecordEnd = "\x1e\n";

struct Corpus {
  std::vector<LexedInput> inputs;
  std::vector<tovrel_input> views;  // point into `inputs`
  size_t largest = 0;               // index of the input with the most tokens
};

// What a benchmark reports besides its time; the CSV form needs the same
// set of counters in every benchmark.
struct Figures {
  double functions = 0;
  double tokens = 0;
  double allocs_per_expansion = 0;
  double peak_bytes = 0;
  double refused = 0;  // expansions that gave a compile error
};

bool read_file(const char* path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  *out = text.str();
  return true;
}

bool load(const std::string& text, Corpus* corpus) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(kRecordEnd, at);
    if (end == std::string::npos) end = text.size();
    std::string_view record(text.data() + at, end - at);
    size_t newline = record.find('\n');
    if (newline == std::string_view::npos) return false;
    LexedInput input =
        tovrel::test::lex_expansion(record.substr(0, newline), record.substr(newline + 1));
    if (input.error) {
      std::fprintf(stderr, "record %zu does not lex: %s\n", corpus->inputs.size(),
                   input.error->c_str());
      return false;
    }
    corpus->inputs.push_back(std::move(input));
    at = end + kRecordEnd.size();
  }
  for (size_t i = 0; i < corpus->inputs.size(); ++i) {
    corpus->views.push_back(corpus->inputs[i].view());
    if (corpus->inputs[i].tokens.size() > corpus->inputs[corpus->largest].tokens.size()) {
      corpus->largest = i;
    }
  }
  return !corpus->inputs.empty();
}

// An expansion that answers with a compile error instead of the function.
bool refused(const tovrel_output& out) {
  if (out.status != TOVREL_OK) return true;
  for (uint32_t i = 0; i < out.op_count; ++i) {
    const tovrel_op& op = out.ops[i];
    if (op.kind == TOVREL_OP_IDENT &&
        std::string_view(out.text + op.text_off, op.text_len) == "compile_error") {
      return true;
    }
  }
  return false;
}

// Expands each input once, untimed, counting its allocations.
Figures measure(const tovrel_input* views, size_t count) {
  Figures f;
  f.functions = static_cast<double>(count);
  for (size_t i = 0; i < count; ++i) {
    f.tokens += views[i].token_count;
    const size_t live_before = tovrel::bench::alloc_counts().live_bytes;
    tovrel::bench::reset_peak();
    tovrel_output* out = tovrel_expand(&views[i]);
    const tovrel::bench::AllocCounts counts = tovrel::bench::alloc_counts();
    f.refused += refused(*out) ? 1 : 0;
    tovrel_output_free(out);
    f.allocs_per_expansion += static_cast<double>(counts.allocations);
    f.peak_bytes = std::max(f.peak_bytes, static_cast<double>(counts.peak_bytes - live_before));
  }
  f.allocs_per_expansion /= f.functions;
  return f;
}

void set_counters(benchmark::State& state, const Figures& f) {
  using benchmark::Counter;
  state.counters["expansions_per_s"] = Counter(f.functions, Counter::kIsIterationInvariantRate);
  state.counters["tokens_per_s"] = Counter(f.tokens, Counter::kIsIterationInvariantRate);
  state.counters["functions"] = f.functions;
  state.counters["tokens"] = f.tokens;
  state.counters["allocs_per_expansion"] = f.allocs_per_expansion;
  state.counters["peak_bytes"] = f.peak_bytes;
  state.counters["refused"] = f.refused;
}

void expand_each(benchmark::State& state, const tovrel_input* views, size_t count,
                 const Figures& figures) {
  for (auto _ : state) {
    for (size_t i = 0; i < count; ++i) {
      tovrel_output* out = tovrel_expand(&views[i]);
      benchmark::DoNotOptimize(out->op_count);
      tovrel_output_free(out);
    }
  }
  set_counters(state, figures);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s [benchmark flags] FUNCTIONS_FILE\n", argv[0]);
    return 2;
  }
  std::string text;
  if (!read_file(argv[1], &text)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  Corpus corpus;
  if (!load(text, &corpus)) {
    std::fprintf(stderr, "%s holds no usable functions\n", argv[1]);
    return 1;
  }
  const tovrel_input* all = corpus.views.data();
  const tovrel_input* largest = &corpus.views[corpus.largest];
  const Figures all_figures = measure(all, corpus.views.size());
  const Figures largest_figures = measure(largest, 1);

  benchmark::RegisterBenchmark("expand_all", [&](benchmark::State& state) {
    expand_each(state, all, corpus.views.size(), all_figures);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("expand_largest", [&](benchmark::State& state) {
    expand_each(state, largest, 1, largest_figures);
  })->Unit(benchmark::kMicrosecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
