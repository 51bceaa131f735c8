// Makes the program's allocations (all of them go through new(std::nothrow)) fail on demand.
#pragma once

namespace failingAllocation {

// The next `skip` nothrow allocations succeed, then every one fails until allowAll().
void failAfter(int skip);
// Only the next nothrow allocation fails; later ones succeed.
void failNextOnly();
void allowAll();
int nothrowAllocations();  // how many nothrow allocations were asked for since the last reset
void resetCount();

}  // namespace failingAllocation
