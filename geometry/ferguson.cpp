// Ferguson curve drawing: cubic Hermite segments with fixed rounding points, and their guide lines.
#include "geometry/ferguson.h"

#include <cstdint>

#include "system/opengl.h"
#include "geometry/piece_count.h"

namespace {

// The blue chord, then the two red tangent lines, each from its point to point + tangent vector.
void drawGuideLines(const ScenePoint* p, const ScenePoint* tangentPair) {
  const ScenePoint& p0 = p[0];
  const ScenePoint& p1 = p[1];
  const ScenePoint& t0 = tangentPair[0];
  const ScenePoint& t1 = tangentPair[1];
  glColor3f(0.0f, 0.0f, 1.0f);
  glBegin(GL_LINES);
  glVertex3fv(&p0.x);
  glVertex3fv(&p1.x);
  glColor3f(1.0f, 0.0f, 0.0f);
  glVertex3fv(&p0.x);
  glVertex3f(p0.x + t0.x, p0.y + t0.y, p0.z + t0.z);  // float sums: rounded once each
  glVertex3fv(&p1.x);
  glVertex3f(p1.x + t1.x, p1.y + t1.y, p1.z + t1.z);
  glEnd();
  glColor3f(1.0f, 1.0f, 1.0f);
}

float hermite(double h00, double h01, double h10, double h11, float p0, float p1, float t0, float t1) {
  return static_cast<float>(h00 * static_cast<double>(p0) + h01 * static_cast<double>(p1) +
                            h10 * static_cast<double>(t0) + h11 * static_cast<double>(t1));
}

}  // namespace

ScenePoint fergusonPoint(const ScenePoint* p, const ScenePoint* tangentPair, double t) {
  const ScenePoint& p0 = p[0];
  const ScenePoint& p1 = p[1];
  const ScenePoint& t0 = tangentPair[0];
  const ScenePoint& t1 = tangentPair[1];
  // t stays a double; only the square and the cube are rounded, where the weights say so.
  const double square = t * t;
  const double cube = square * t;
  const double squareF = static_cast<float>(square);
  const double cubeF = static_cast<float>(cube);
  // The weights are exactly 1, 0, 0, 0 at t = 0 and 0, 1, 0, 0 at t = 1, so a strip starts at p0
  // and ends at p1 bit for bit.
  const double h00 = static_cast<float>(2.0 * cube - 3.0 * squareF + 1.0);
  const double h01 = static_cast<float>(((3.0 - 2.0 * t) * t) * t);
  const double h10 = (cubeF - 2.0 * squareF) + t;
  const double h11 = cubeF - squareF;
  return {hermite(h00, h01, h10, h11, p0.x, p1.x, t0.x, t1.x), hermite(h00, h01, h10, h11, p0.y, p1.y, t0.y, t1.y),
          hermite(h00, h01, h10, h11, p0.z, p1.z, t0.z, t1.z)};
}

void drawFergusonSegment(const ScenePoint* p, const ScenePoint* tangentPair, int segments) {
  const int64_t n = pieceCount(segments);
  glBegin(GL_LINE_STRIP);
  for (int64_t j = 0; j <= n; ++j) {
    const ScenePoint vertex = fergusonPoint(p, tangentPair, static_cast<double>(j) / static_cast<double>(n));
    glVertex3fv(&vertex.x);
  }
  glEnd();

  if (segments < 0) drawGuideLines(p, tangentPair);
}

void drawFerguson(int count, const ScenePoint* points, const ScenePoint* tangents, int segments) {
  // Each segment is its own strip, so a shared point ends one strip and starts the next.
  for (int i = 0; i + 1 < count; ++i) drawFergusonSegment(points + i, tangents + i, segments);
}
