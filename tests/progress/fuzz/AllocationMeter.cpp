// Replaces the global operator new and delete to count bytes in use (through malloc_usable_size).
#include "AllocationMeter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace allocation_meter {

namespace {
// Both counters are constant-initialised, so allocations made by other static initialisers before
// main are counted correctly.
std::atomic<size_t> current{0};
std::atomic<size_t> peak{0};

void* Take(size_t n) {
  // malloc(0) may return null, which would be mistaken for running out of memory.
  void* p = std::malloc(n == 0 ? 1 : n);
  if (!p) throw std::bad_alloc();
  const size_t now = current.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
  size_t high = peak.load();
  // A failed exchange reloads high. With now at 150, if another thread has raised the peak from
  // 100 to 200, the loop ends and keeps 200.
  while (now > high && !peak.compare_exchange_weak(high, now)) {
  }
  return p;
}

void Give(void* p) noexcept {
  if (!p) return;
  // The usable size must be read before the block is freed; it is the same amount Take added.
  current.fetch_sub(malloc_usable_size(p));
  std::free(p);
}
}  // namespace

size_t Current() { return current.load(); }
size_t Peak() { return peak.load(); }
// Restarts from the bytes in use, not zero, so Peak() minus an earlier Current() gives the growth.
void ResetPeak() { peak.store(current.load()); }

}  // namespace allocation_meter

void* operator new(size_t n) { return allocation_meter::Take(n); }
void* operator new[](size_t n) { return allocation_meter::Take(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  // Take throws on failure, and an exception leaving a noexcept function would end the program.
  try {
    return allocation_meter::Take(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
  try {
    return allocation_meter::Take(n);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { allocation_meter::Give(p); }
void operator delete[](void* p) noexcept { allocation_meter::Give(p); }
void operator delete(void* p, size_t) noexcept { allocation_meter::Give(p); }
void operator delete[](void* p, size_t) noexcept { allocation_meter::Give(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { allocation_meter::Give(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { allocation_meter::Give(p); }
