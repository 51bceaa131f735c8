// A Bezier kernel's name as a test name (letters and digits only), for suites run once per kernel.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "geometry/bezier_kernel.h"

inline std::string kernelTestName(const testing::TestParamInfo<BezierKernel>& info) {
  switch (info.param) {
    case BezierKernel::Avx2:
      return "Avx2";
    case BezierKernel::Avx2Fma:
      return "Avx2Fma";
    case BezierKernel::Avx512:
      return "Avx512";
    default:
      return "Sse2";
  }
}
