// Replaces the global allocation functions of the benchmark binary (only of
// it: the core itself never does this). Each block carries its size in a
// header so that an unsized delete can subtract it.
#include "alloc_count.h"

#include <cstdlib>
#include <new>

namespace tovrel::bench {
namespace {

// The header keeps the block aligned as malloc's own blocks are.
constexpr size_t kHeader = alignof(std::max_align_t);

AllocCounts& counts() {
  static AllocCounts c{};  // zero-initialised: no constructor runs
  return c;
}

void* allocate(size_t size) {
  void* block = std::malloc(size + kHeader);
  if (block == nullptr) return nullptr;
  *static_cast<size_t*>(block) = size;
  AllocCounts& c = counts();
  c.live_bytes += size;
  ++c.allocations;
  if (c.live_bytes > c.peak_bytes) c.peak_bytes = c.live_bytes;
  return static_cast<char*>(block) + kHeader;
}

void release(void* p) {
  if (p == nullptr) return;
  void* block = static_cast<char*>(p) - kHeader;
  counts().live_bytes -= *static_cast<size_t*>(block);
  std::free(block);
}

void* allocate_or_fail(size_t size) {
  void* p = allocate(size);
  if (p == nullptr) std::abort();  // a benchmark out of memory has no result
  return p;
}

}  // namespace

AllocCounts alloc_counts() {
  return counts();
}

void reset_peak() {
  AllocCounts& c = counts();
  c.peak_bytes = c.live_bytes;
  c.allocations = 0;
}

}  // namespace tovrel::bench

void* operator new(size_t size) {
  return tovrel::bench::allocate_or_fail(size);
}
void* operator new[](size_t size) {
  return tovrel::bench::allocate_or_fail(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return tovrel::bench::allocate(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return tovrel::bench::allocate(size);
}
void operator delete(void* p) noexcept {
  tovrel::bench::release(p);
}
void operator delete[](void* p) noexcept {
  tovrel::bench::release(p);
}
void operator delete(void* p, size_t) noexcept {
  tovrel::bench::release(p);
}
void operator delete[](void* p, size_t) noexcept {
  tovrel::bench::release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  tovrel::bench::release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  tovrel::bench::release(p);
}
