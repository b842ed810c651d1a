// stack_depth: how much machine stack one expansion takes per level of
// nesting, shape by shape (deep_inputs.h), and how deep the core could go on
// a given stack. Build it as build.rs builds the core (-O2) to read figures
// that hold for the crate.
//
//   stack_depth [DEPTH]   (default 100000: past the nesting bound)
//
// The expansion runs on a thread whose stack is painted with a pattern
// beforehand; the lowest byte no longer holding it is the peak. For each
// shape it prints the peak at depths 50 and 100 (below the bound), the bytes
// one level costs (their difference / 50), the levels that fit in 1 MiB and
// in 8 MiB (the compiler's main thread), and the peak at DEPTH.
#include <pthread.h>
#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "deep_inputs.h"
#include "support/lexer.h"

namespace tovrel::fuzz {

namespace {

constexpr size_t kStackSize = size_t{64} << 20;
constexpr size_t kPage = 4096;
constexpr unsigned char kPaint = 0xA5;

struct Job {
  const tovrel_input* input;
};

void* run_job(void* arg) {
  const Job* job = static_cast<const Job*>(arg);
  if (job->input != nullptr) tovrel_output_free(tovrel_expand(job->input));
  return nullptr;
}

// The peak stack use of one expansion (or of an empty thread for null).
size_t peak_stack(const tovrel_input* input) {
  void* base = mmap(nullptr, kStackSize, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (base == MAP_FAILED) std::abort();
  unsigned char* bytes = static_cast<unsigned char*>(base);
  std::memset(bytes + kPage, kPaint, kStackSize - kPage);
  mprotect(base, kPage, PROT_NONE);  // an overflow faults instead of passing unseen
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstack(&attr, base, kStackSize);
  Job job{input};
  pthread_t thread;
  if (pthread_create(&thread, &attr, run_job, &job) != 0) std::abort();
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  size_t low = kPage;
  while (low < kStackSize && bytes[low] == kPaint) ++low;
  munmap(base, kStackSize);
  return kStackSize - low;
}

size_t expansion_peak(const DeepShape& shape, uint32_t depth, size_t baseline) {
  test::LexedInput lexed = test::lex_expansion("X_new", deep_item(shape, depth));
  if (lexed.error) {
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(shape.name.size()), shape.name.data(),
                 lexed.error->c_str());
    std::exit(1);
  }
  tovrel_input input = lexed.view();
  size_t peak = peak_stack(&input);
  return peak > baseline ? peak - baseline : 0;
}

}  // namespace

}  // namespace tovrel::fuzz

int main(int argc, char** argv) {
  using namespace tovrel::fuzz;
  uint32_t depth = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 100000;
  size_t baseline = peak_stack(nullptr);
  std::printf("%-24s %9s %9s %8s %11s %11s %12s\n", "shape", "peak@50", "peak@100", "B/level",
              "levels/MiB", "levels/8MiB", "peak@DEPTH");
  for (const DeepShape& shape : kDeepShapes) {
    size_t at50 = expansion_peak(shape, 50, baseline);
    size_t at100 = expansion_peak(shape, 100, baseline);
    size_t per_level = at100 > at50 ? (at100 - at50) / 50 : 0;
    size_t at_depth = expansion_peak(shape, depth, baseline);
    std::printf("%-24.*s %9zu %9zu %8zu", static_cast<int>(shape.name.size()), shape.name.data(),
                at50, at100, per_level);
    if (per_level > 0) {
      std::printf(" %11zu %11zu", (size_t{1} << 20) / per_level, (size_t{8} << 20) / per_level);
    } else {
      std::printf(" %11s %11s", "-", "-");
    }
    std::printf(" %12zu\n", at_depth);
  }
  std::printf("depth %u; peaks in bytes above an idle thread's %zu\n", depth, baseline);
  return 0;
}
