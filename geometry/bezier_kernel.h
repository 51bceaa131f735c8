// Which vector width draws Bezier vertices: the widest the processor has, unless a test picks one.
#pragma once

// Every kernel gives the same vertices bit for bit; they differ only in speed. Avx2Fma and Avx512
// use fused multiply-add for the sums up to 132 points, where the product added is exact in double,
// so the one rounding is the rounding of the plain sum.
enum class BezierKernel { Sse2, Avx2, Avx2Fma, Avx512 };

// Every kernel, narrowest first.
constexpr BezierKernel everyBezierKernel[] = {BezierKernel::Sse2, BezierKernel::Avx2, BezierKernel::Avx2Fma,
                                              BezierKernel::Avx512};

// "sse2", "avx2", "avx2+fma" or "avx512", for test names, the probe and the benchmarks.
const char* bezierKernelName(BezierKernel kernel);

// Whether this build and this processor (and its system, which must save the wide registers) can
// run the kernel; SSE2 always can.
bool bezierKernelAvailable(BezierKernel kernel);

// The kernel drawBezier uses now.
BezierKernel bezierKernel();

// Makes drawBezier use the kernel from now on. Refused (false, nothing changed) where it is not
// available. The program itself never calls this: it exists so tests can run every kernel.
bool useBezierKernel(BezierKernel kernel);
