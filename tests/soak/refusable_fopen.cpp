// Opening a file allocates too (the C library's FILE record), outside operator new: the soak
// programs link with --wrap=fopen, so each open is one more allocation the sweep can refuse.
#include <cerrno>
#include <cstdio>

#include "tests/support/failing_allocation.h"

extern "C" std::FILE* __real_fopen(const char* path, const char* mode);

extern "C" std::FILE* __wrap_fopen(const char* path, const char* mode) {
  // What the C library does when it cannot allocate the record.
  if (failingAllocation::refuseAllocation()) {
    errno = ENOMEM;
    return nullptr;
  }
  return __real_fopen(path, mode);
}
