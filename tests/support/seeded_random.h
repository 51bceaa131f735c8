// The tests' one source of seeded randomness (splitmix64): small, and the same stream on every
// platform for a given seed, so a failing run can be repeated from its seed alone.
#pragma once

#include <cstdint>

inline uint64_t nextSeededRandom(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
