// A null OpenGL for benchmarks: every entry point the program uses, doing nothing but counting.
#pragma once

#include <cstdint>

namespace nullGl {

int64_t calls();  // every call since the last reset
void reset();

}  // namespace nullGl
