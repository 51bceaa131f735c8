// Draws a fixed set of curves with every Bezier kernel this processor runs into an OpenGL that only
// hashes its calls, and prints one hash per kernel: built natively and as an exe, so a test can show
// that both builds, and all kernels, give the same calls and vertex bits.
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "geometry/bezier.h"
#include "geometry/bezier_kernel.h"
#include "geometry/ferguson.h"
#include "system/opengl.h"

namespace {

// FNV-1a over every call: its kind, then its arguments' bits.
uint64_t hash = 0;
int64_t callCount = 0;

void mix(const void* data, size_t size) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  for (size_t k = 0; k < size; ++k) hash = (hash ^ bytes[k]) * 0x100000001b3ull;
}

void call(char kind) {
  ++callCount;
  mix(&kind, 1);
}

void floats(const float* v, int count) { mix(v, sizeof(float) * static_cast<size_t>(count)); }

// The same numbers on every compiler and library: a 64-bit linear congruential generator.
uint64_t state = 0;
uint32_t next() {
  state = state * 6364136223846793005ull + 1442695040888963407ull;
  return static_cast<uint32_t>(state >> 32);
}

float anyFiniteFloat() {
  for (;;) {
    const uint32_t b = next();
    float v;
    std::memcpy(&v, &b, sizeof v);
    if (std::isfinite(v)) return v;
  }
}

enum class Coordinates { Editor, Arbitrary, Special };

std::vector<ScenePoint> polygon(int count, Coordinates kind) {
  std::vector<ScenePoint> points(static_cast<size_t>(count));
  for (ScenePoint& p : points) {
    if (kind == Coordinates::Editor) {
      p = {static_cast<float>(next() % 1000) - 100.0f, static_cast<float>(next() % 800) - 100.0f, 0.0f};
    } else {
      p = {anyFiniteFloat(), anyFiniteFloat(), kind == Coordinates::Arbitrary ? anyFiniteFloat() : 0.0f};
    }
  }
  // Negative zeros and an infinity take the evaluation's careful path beyond 132 points.
  if (kind == Coordinates::Special) {
    for (size_t k = 0; k < points.size(); k += 3) points[k].x = -0.0f;
    points[points.size() / 2].y = std::numeric_limits<float>::infinity();
  }
  return points;
}

void drawEverything() {
  state = 2026;
  const int degrees[] = {1, 2, 3, 5, 10, 22, 23, 50, 99, 130, 131, 132, 133, 200, 500, 1000, 2000, 10000};
  const int segmentValues[] = {100, -100, 0, 7, -1, 250};
  const Coordinates kinds[] = {Coordinates::Editor, Coordinates::Arbitrary, Coordinates::Special};
  for (int d : degrees)
    for (Coordinates kind : kinds)
      for (int segments : segmentValues) {
        if (d >= 2000 && segments != 100) continue;
        const std::vector<ScenePoint> points = polygon(d + 1, kind);
        drawBezier(d + 1, points.data(), segments);
        if (d <= 50) drawFerguson(d + 1, points.data(), points.data(), segments);
      }
}

// The entry points the drawing calls.
void hashBegin(GLenum mode) {
  call('b');
  mix(&mode, sizeof mode);
}
void hashEnd() { call('e'); }
void hashColor3f(GLfloat r, GLfloat g, GLfloat b) {
  call('c');
  const float v[] = {r, g, b};
  floats(v, 3);
}
void hashVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  call('v');
  const float v[] = {x, y, z};
  floats(v, 3);
}
void hashVertex3fv(const GLfloat* v) {
  call('v');
  floats(v, 3);
}

}  // namespace

// The Windows headers declare the entry points as imports from opengl32.dll, which the code calls
// through the import pointers __imp_<name>; the probe supplies those pointers instead of the DLL.
extern "C" {
#if defined(_WIN32)
void(__stdcall* __imp_glBegin)(GLenum) = [](GLenum mode) { hashBegin(mode); };
void(__stdcall* __imp_glEnd)() = [] { hashEnd(); };
void(__stdcall* __imp_glColor3f)(GLfloat, GLfloat, GLfloat) = [](GLfloat r, GLfloat g, GLfloat b) {
  hashColor3f(r, g, b);
};
void(__stdcall* __imp_glVertex3f)(GLfloat, GLfloat, GLfloat) = [](GLfloat x, GLfloat y, GLfloat z) {
  hashVertex3f(x, y, z);
};
void(__stdcall* __imp_glVertex3fv)(const GLfloat*) = [](const GLfloat* v) { hashVertex3fv(v); };
#else
void APIENTRY glBegin(GLenum mode) { hashBegin(mode); }
void APIENTRY glEnd() { hashEnd(); }
void APIENTRY glColor3f(GLfloat r, GLfloat g, GLfloat b) { hashColor3f(r, g, b); }
void APIENTRY glVertex3f(GLfloat x, GLfloat y, GLfloat z) { hashVertex3f(x, y, z); }
void APIENTRY glVertex3fv(const GLfloat* v) { hashVertex3fv(v); }
#endif
}

// Output: "dispatch <kernel>", then "<kernel> <calls> <hash>" for each kernel this processor runs.
int main() {
  const BezierKernel chosen = bezierKernel();
  std::printf("dispatch %s\n", bezierKernelName(chosen));
  for (BezierKernel kernel : everyBezierKernel) {
    if (!useBezierKernel(kernel)) continue;
    hash = 0xcbf29ce484222325ull;
    callCount = 0;
    drawEverything();
    std::printf("%s %" PRId64 " %016" PRIx64 "\n", bezierKernelName(kernel), callCount, hash);
  }
  useBezierKernel(chosen);
  return 0;
}
