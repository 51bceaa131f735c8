// Which vector width draws Bezier vertices: the widest the processor has, unless a test picks one.
#pragma once

// Every kernel gives the same vertices bit for bit; they differ only in speed.
enum class BezierKernel { Sse2, Avx2 };

// Whether this build and this processor can run the kernel; SSE2 always can.
bool bezierKernelAvailable(BezierKernel kernel);

// The kernel drawBezier uses now.
BezierKernel bezierKernel();

// Makes drawBezier use the kernel from now on. Refused (false, nothing changed) where it is not
// available. The program itself never calls this: it exists so tests can run every kernel.
bool useBezierKernel(BezierKernel kernel);
