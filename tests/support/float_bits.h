// Helpers for comparing floats bit for bit and for drawing random ones.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

inline uint32_t bitsOf(float v) {
  uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// Any finite float, every bit pattern equally likely: tiny, huge, subnormal and negative zero too.
inline float anyFiniteFloat(std::mt19937& rng) {
  for (;;) {
    const uint32_t b = static_cast<uint32_t>(rng());
    float v;
    std::memcpy(&v, &b, sizeof v);
    if (std::isfinite(v)) return v;
  }
}
