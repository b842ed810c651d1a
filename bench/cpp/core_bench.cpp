// Throughput of the C++ core alone: tovrel_expand over the benchmark crate's
// functions, as token tables lexed once before anything is timed.
//
//   core_bench [benchmark flags] FUNCTIONS_FILE
//
// FUNCTIONS_FILE holds records "NAME\nITEM" each ended by a line holding
// only U+001E, as the bench driver writes them. Besides the timings it
// reports, untimed, the allocations of one expansion: the peak bytes live
// for the largest function (its output included) and the mean number of
// allocations per expansion.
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
  uint64_t tokens = 0;
  size_t largest = 0;  // index of the input with the most tokens
};

// One expansion's allocations, measured outside any timing.
struct AllocStats {
  size_t peak_bytes = 0;
  size_t allocations = 0;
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
    const LexedInput& input = corpus->inputs[i];
    corpus->views.push_back(input.view());
    corpus->tokens += input.tokens.size();
    if (input.tokens.size() > corpus->inputs[corpus->largest].tokens.size()) corpus->largest = i;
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

AllocStats measure_allocations(const tovrel_input& view) {
  const size_t live_before = tovrel::bench::alloc_counts().live_bytes;
  tovrel::bench::reset_peak();
  tovrel_output* out = tovrel_expand(&view);
  tovrel_output_free(out);
  const tovrel::bench::AllocCounts after = tovrel::bench::alloc_counts();
  return {after.peak_bytes - live_before, after.allocations};
}

void expand_all(benchmark::State& state, const Corpus& corpus, double allocs_per_expansion,
                size_t refusals) {
  for (auto _ : state) {
    for (const tovrel_input& view : corpus.views) {
      tovrel_output* out = tovrel_expand(&view);
      benchmark::DoNotOptimize(out->op_count);
      tovrel_output_free(out);
    }
  }
  const double n = static_cast<double>(corpus.views.size());
  using benchmark::Counter;
  state.counters["expansions_per_s"] = Counter(n, Counter::kIsIterationInvariantRate);
  state.counters["tokens_per_s"] =
      Counter(static_cast<double>(corpus.tokens), Counter::kIsIterationInvariantRate);
  state.counters["functions"] = n;
  state.counters["tokens"] = static_cast<double>(corpus.tokens);
  state.counters["allocs_per_expansion"] = allocs_per_expansion;
  state.counters["refused"] = static_cast<double>(refusals);
}

void expand_largest(benchmark::State& state, const Corpus& corpus, AllocStats stats) {
  const tovrel_input& view = corpus.views[corpus.largest];
  for (auto _ : state) {
    tovrel_output* out = tovrel_expand(&view);
    benchmark::DoNotOptimize(out->op_count);
    tovrel_output_free(out);
  }
  using benchmark::Counter;
  state.counters["tokens_per_s"] =
      Counter(static_cast<double>(view.token_count), Counter::kIsIterationInvariantRate);
  state.counters["tokens"] = view.token_count;
  state.counters["peak_bytes"] = static_cast<double>(stats.peak_bytes);
  state.counters["allocations"] = static_cast<double>(stats.allocations);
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

  size_t allocations = 0;
  size_t refusals = 0;
  for (const tovrel_input& view : corpus.views) {
    allocations += measure_allocations(view).allocations;
    tovrel_output* out = tovrel_expand(&view);
    refusals += refused(*out) ? 1 : 0;
    tovrel_output_free(out);
  }
  const double allocs_per_expansion =
      static_cast<double>(allocations) / static_cast<double>(corpus.views.size());
  const AllocStats largest = measure_allocations(corpus.views[corpus.largest]);

  benchmark::RegisterBenchmark("expand_all", [&](benchmark::State& state) {
    expand_all(state, corpus, allocs_per_expansion, refusals);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("expand_largest", [&](benchmark::State& state) {
    expand_largest(state, corpus, largest);
  })->Unit(benchmark::kMicrosecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
