// A Bezier kernel's name as a test name (letters and digits only), for suites run once per kernel:
// the kernel's own name with each word capitalised and the '+' between words left out
// ("avx2+fma" is Avx2Fma).
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "geometry/bezier_kernel.h"

inline std::string kernelTestName(const testing::TestParamInfo<BezierKernel>& info) {
  std::string name;
  bool wordStarts = true;
  for (const char* c = bezierKernelName(info.param); *c != '\0'; ++c) {
    if (*c == '+') {
      wordStarts = true;
      continue;
    }
    name += wordStarts ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
    wordStarts = false;
  }
  return name;
}
