// Makes the program's allocations (all of them go through new(std::nothrow)) fail on demand.
#pragma once

#include <cstdint>

namespace failingAllocation {

// The next `skip` nothrow allocations succeed, then every one fails until allowAll().
void failAfter(int skip);
// Only the next nothrow allocation fails; later ones succeed.
void failNextOnly();
void allowAll();
int nothrowAllocations();  // how many allocations were asked for since the last reset
void resetCount();

// The sweep's modes, counted from the next allocation on (the first is 1): refuse exactly the
// n-th, refuse the n-th and every later one, or refuse each with the given chance in a
// thousand, from a seeded stream, so a failing run can be repeated.
void refuseOnly(int64_t n);
void refuseFrom(int64_t n);
void refuseAtRandom(uint64_t seed, unsigned perThousand);
int64_t refusals();  // how many allocations were refused since the last reset

// Counts one allocation and says whether to refuse it. The nothrow operators ask it; so may any
// other way the program gets memory that a test routes here (the soak wraps fopen).
bool refuseAllocation();

}  // namespace failingAllocation
