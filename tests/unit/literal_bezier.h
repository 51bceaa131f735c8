// A Bezier drawing that follows the evaluation rules word for word, as slowly as they read: the
// reference the fast drawing is compared with, bit for bit, and the baseline of the benchmarks.
#pragma once

#include <vector>

#include "system/opengl.h"
#include "geometry/scene_point.h"

namespace literalBezier {

// 1 * m * (m - 1) * ... * 2, multiplied from the left; 1 for m <= 1.
inline double factorial(int m) {
  double f = 1.0;
  for (int i = m; i >= 2; --i) f = f * i;
  return f;
}

// 1 * base * base * ... * base, exponent times.
inline double power(double base, int exponent) {
  double p = 1.0;
  for (int i = 0; i < exponent; ++i) p = p * base;
  return p;
}

inline void draw(int count, const ScenePoint* points, int segments) {
  if (count < 2) return;
  const int d = count - 1;
  int n = segments;
  bool polygon = false;
  if (segments == 0) {
    n = 3;
  } else if (segments < 0) {
    n = -segments;
    polygon = true;
  }
  std::vector<float> basis(static_cast<size_t>(count));
  std::vector<float> coefficient(static_cast<size_t>(count));
  for (int k = 0; k <= d; ++k)
    coefficient[k] = static_cast<float>(factorial(d) / (factorial(d - k) * factorial(k)));

  glBegin(GL_LINE_STRIP);
  for (int j = 0; j <= n; ++j) {
    const float t = static_cast<float>(static_cast<double>(j) / static_cast<double>(n));
    const double oneMinusT = 1.0 - static_cast<double>(t);
    for (int k = 0; k <= d; ++k)
      basis[k] = static_cast<float>((power(oneMinusT, d - k) * static_cast<double>(coefficient[k])) *
                                    power(static_cast<double>(t), k));
    float x = 0.0f, y = 0.0f, z = 0.0f;
    for (int k = 0; k <= d; ++k) {
      x = static_cast<float>(static_cast<double>(x) + static_cast<double>(points[k].x) * static_cast<double>(basis[k]));
      y = static_cast<float>(static_cast<double>(y) + static_cast<double>(points[k].y) * static_cast<double>(basis[k]));
      z = static_cast<float>(static_cast<double>(z) + static_cast<double>(points[k].z) * static_cast<double>(basis[k]));
    }
    const ScenePoint vertex = {x, y, z};
    glVertex3fv(&vertex.x);
  }
  glEnd();

  if (polygon) {
    glBegin(GL_LINE_STRIP);
    glColor3f(0.0f, 0.0f, 1.0f);
    for (int k = 0; k <= d; ++k) glVertex3fv(&points[k].x);
    glColor3f(1.0f, 1.0f, 1.0f);
    glEnd();
  }
}

}  // namespace literalBezier
