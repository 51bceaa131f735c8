// Replaces the nothrow forms of operator new so tests can refuse memory to the program. The
// throwing forms (used by the tests and GoogleTest) are untouched.
#include "tests/support/failing_allocation.h"

#include <mutex>
#include <new>

#include "tests/support/seeded_random.h"

namespace {

enum class Mode { Never, Only, From, Random };

// The save queue's worker allocates while the frames go on, so the count is kept under a lock.
std::mutex lock;

Mode mode = Mode::Never;
int64_t target = 0;  // Only, From: the allocation, counted from arming, that is refused first
int64_t armedAt = 0;  // the count when the mode was set
unsigned chance = 0;  // Random: refusals in a thousand
uint64_t randomState = 0;
int64_t count = 0;
int64_t refused = 0;

void arm(Mode newMode, int64_t n) {
  std::lock_guard<std::mutex> hold(lock);
  mode = newMode;
  target = n;
  armedAt = count;
}

bool decide() {
  const int64_t index = count - armedAt;  // 1 for the first allocation after arming
  switch (mode) {
    case Mode::Never:
      return false;
    case Mode::Only:
      if (index != target) return false;
      mode = Mode::Never;
      return true;
    case Mode::From:
      return index >= target;
    case Mode::Random:
      return nextSeededRandom(randomState) % 1000 < chance;
  }
  return false;
}

}  // namespace

namespace failingAllocation {

void failAfter(int skip) { arm(Mode::From, static_cast<int64_t>(skip) + 1); }
void failNextOnly() { arm(Mode::Only, 1); }
void allowAll() { arm(Mode::Never, 0); }
int nothrowAllocations() {
  std::lock_guard<std::mutex> hold(lock);
  return static_cast<int>(count);
}
void resetCount() {
  std::lock_guard<std::mutex> hold(lock);
  armedAt -= count;  // an armed mode keeps counting from where it was armed
  count = 0;
  refused = 0;
}

void refuseOnly(int64_t n) { arm(Mode::Only, n); }
void refuseFrom(int64_t n) { arm(Mode::From, n); }
void refuseAtRandom(uint64_t seed, unsigned perThousand) {
  arm(Mode::Random, 0);
  std::lock_guard<std::mutex> hold(lock);
  randomState = seed;
  chance = perThousand;
}
int64_t refusals() {
  std::lock_guard<std::mutex> hold(lock);
  return refused;
}

bool refuseAllocation() {
  std::lock_guard<std::mutex> hold(lock);
  ++count;
  const bool refuse = decide();
  if (refuse) ++refused;
  return refuse;
}

}  // namespace failingAllocation

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (failingAllocation::refuseAllocation()) return nullptr;
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (failingAllocation::refuseAllocation()) return nullptr;
  try {
    return ::operator new[](size);
  } catch (...) {
    return nullptr;
  }
}
