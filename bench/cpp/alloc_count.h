// Counts what the global operator new hands out, for the peak-memory figure
// of the benchmark. The counts are process-wide and not thread-safe: the
// benchmark runs on one thread.
#ifndef TOVREL_BENCH_ALLOC_COUNT_H
#define TOVREL_BENCH_ALLOC_COUNT_H

#include <cstddef>

namespace tovrel::bench {

struct AllocCounts {
  size_t live_bytes;
  size_t peak_bytes;   // highest live_bytes since the last reset_peak()
  size_t allocations;  // calls since the last reset_peak()
};

AllocCounts alloc_counts();
// Starts a new peak from what is live now.
void reset_peak();

}  // namespace tovrel::bench

#endif  // TOVREL_BENCH_ALLOC_COUNT_H
