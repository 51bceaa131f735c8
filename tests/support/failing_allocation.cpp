// Replaces the nothrow forms of operator new so tests can refuse memory to the program. The
// throwing forms (used by the tests and GoogleTest) are untouched.
#include "tests/support/failing_allocation.h"

#include <new>

namespace {
int remaining = -1;  // -1: never fail
bool onlyOnce = false;
int count = 0;

bool refuse() {
  ++count;
  if (remaining < 0) return false;
  if (remaining == 0 && onlyOnce) {
    remaining = -1;
    onlyOnce = false;
    return true;
  }
  if (remaining == 0) return true;
  --remaining;
  return false;
}
}  // namespace

namespace failingAllocation {
void failAfter(int skip) {
  remaining = skip;
  onlyOnce = false;
}
void failNextOnly() {
  remaining = 0;
  onlyOnce = true;
}
void allowAll() {
  remaining = -1;
  onlyOnce = false;
}
int nothrowAllocations() { return count; }
void resetCount() { count = 0; }
}  // namespace failingAllocation

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (refuse()) return nullptr;
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (refuse()) return nullptr;
  try {
    return ::operator new[](size);
  } catch (...) {
    return nullptr;
  }
}
