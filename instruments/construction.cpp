// Drawing the de Casteljau levels, the split polygons and the marks at t.
#include "instruments/construction.h"

#include <cstddef>
#include <new>

#include "instruments/instrument_state.h"
#include "instruments/palette.h"
#include "system/opengl.h"

namespace {

constexpr double markHalfSize = 4.0;

void setColour(const Colour& c) { glColor3f(c.red, c.green, c.blue); }

void vertexAt(double x, double y) { glVertex3f(static_cast<float>(x), static_cast<float>(y), 0.0f); }

// Inside an open GL_LINES batch: the four sides of a square round the point.
void squareSides(const PlanePoint& p) {
  const double left = p.x - markHalfSize, right = p.x + markHalfSize;
  const double bottom = p.y - markHalfSize, top = p.y + markHalfSize;
  vertexAt(left, bottom);
  vertexAt(right, bottom);
  vertexAt(right, bottom);
  vertexAt(right, top);
  vertexAt(right, top);
  vertexAt(left, top);
  vertexAt(left, top);
  vertexAt(left, bottom);
}

// Each point of a level as a small filled square in the level's colour (the colour already set), so
// the points where the level's lines meet read at a glance.
void drawDots(const PlanePoint* points, int count) {
  const double half = levelDotHalfSize * instrumentScale();
  glBegin(GL_QUADS);
  for (int i = 0; i < count; ++i) {
    vertexAt(points[i].x - half, points[i].y - half);
    vertexAt(points[i].x + half, points[i].y - half);
    vertexAt(points[i].x + half, points[i].y + half);
    vertexAt(points[i].x - half, points[i].y + half);
  }
  glEnd();
}

void drawStrip(const PlanePoint* points, int count, const Colour& colour) {
  setColour(colour);
  glBegin(GL_LINE_STRIP);
  for (int i = 0; i < count; ++i) vertexAt(points[i].x, points[i].y);
  glEnd();
  drawDots(points, count);
}

void drawControlPointDots(int count, const ScenePoint* points) {
  setColour(controlPointColour);
  const double half = levelDotHalfSize * instrumentScale();
  glBegin(GL_QUADS);
  for (int k = 0; k < count; ++k) {
    const double x = points[k].x, y = points[k].y;
    vertexAt(x - half, y - half);
    vertexAt(x + half, y - half);
    vertexAt(x + half, y + half);
    vertexAt(x - half, y + half);
  }
  glEnd();
}

// Every level from 1 to d - 1 as it is formed; level d is the one point the square marks.
void drawEveryLevel(PlanePoint* level, int count, double t) {
  for (int size = count; size > 2; --size) {
    nextLevel(level, size, t);
    drawStrip(level, size - 1, levelColour(count - size + 1));
  }
}

// The first point of every level is the first half's control polygon, the last point of every
// level, from the top level down, the second half's.
void drawSplitPolygons(PlanePoint* level, PlanePoint* firstHalf, PlanePoint* secondHalf, int count, double t) {
  const int d = count - 1;
  firstHalf[0] = level[0];
  secondHalf[d] = level[d];
  for (int r = 1; r <= d; ++r) {
    nextLevel(level, count - r + 1, t);
    firstHalf[r] = level[0];
    secondHalf[d - r] = level[d - r];
  }
  drawStrip(firstHalf, count, firstHalfColour);
  drawStrip(secondHalf, count, secondHalfColour);
}

}  // namespace

ConstructionDetail constructionDetail(int degree) {
  if (degree <= fullConstructionDegree) return ConstructionDetail::EveryLevel;
  if (degree <= splitConstructionDegree) return ConstructionDetail::SplitPolygons;
  return ConstructionDetail::ControlPolygon;
}

void drawBezierConstruction(int count, const ScenePoint* points, double t, const PlanePoint& point,
                            bool polygonDrawn) {
  drawBezierConstruction(count, points, t, point, polygonDrawn, constructionDetail(count - 1));
}

void drawBezierConstruction(int count, const ScenePoint* points, double t, const PlanePoint& point,
                            bool polygonDrawn, ConstructionDetail detail) {
  const int d = count - 1;
  if (!polygonDrawn) {
    setColour(levelColour(0));
    glBegin(GL_LINE_STRIP);
    for (int k = 0; k < count; ++k) glVertex3fv(&points[k].x);
    glEnd();
  }
  // Brighter than the polygon's dark blue, which hardly shows on black.
  drawControlPointDots(count, points);

  // Degree 1 has no level between the polygon and the point.
  if (d > 1 && detail != ConstructionDetail::ControlPolygon) {
    const bool everyLevel = detail == ConstructionDetail::EveryLevel;
    const auto c = static_cast<std::size_t>(count);
    PlanePoint* scratch = new (std::nothrow) PlanePoint[everyLevel ? c : 3 * c];
    if (scratch != nullptr) {
      for (int k = 0; k < count; ++k) scratch[k] = {points[k].x, points[k].y};
      if (everyLevel)
        drawEveryLevel(scratch, count, t);
      else
        drawSplitPolygons(scratch, scratch + c, scratch + 2 * c, count, t);
      delete[] scratch;
    }
  }

  setColour(markColour);
  glBegin(GL_LINES);
  squareSides(point);
  glEnd();
  glColor3f(1.0f, 1.0f, 1.0f);
}

void drawFergusonAtT(const PlanePoint& point, const PlanePoint& velocity) {
  setColour(markColour);
  glBegin(GL_LINES);
  squareSides(point);
  setColour(vectorAtTColour);
  vertexAt(point.x, point.y);
  vertexAt(point.x + velocity.x / 3.0, point.y + velocity.y / 3.0);
  glEnd();
  glColor3f(1.0f, 1.0f, 1.0f);
}

void drawFergusonTangentVectors(int count, const ScenePoint* points, const ScenePoint* tangents) {
  if (count < 1) return;
  setColour(tangentColour);
  glBegin(GL_LINES);
  for (int i = 0; i < count; ++i) {
    const ScenePoint& p = points[i];
    const ScenePoint& v = tangents[i];
    glVertex3fv(&p.x);
    glVertex3f(p.x + v.x, p.y + v.y, p.z + v.z);  // float sums, as the curve's own guide lines
  }
  glEnd();
  glColor3f(1.0f, 1.0f, 1.0f);
}

void drawFergusonBezierPolygon(const ScenePoint ends[2], const ScenePoint vectors[2]) {
  const double x0 = ends[0].x, y0 = ends[0].y, x1 = ends[1].x, y1 = ends[1].y;
  setColour(levelColour(0));
  glBegin(GL_LINE_STRIP);
  vertexAt(x0, y0);
  vertexAt(x0 + static_cast<double>(vectors[0].x) / 3.0, y0 + static_cast<double>(vectors[0].y) / 3.0);
  vertexAt(x1 - static_cast<double>(vectors[1].x) / 3.0, y1 - static_cast<double>(vectors[1].y) / 3.0);
  vertexAt(x1, y1);
  glEnd();
  glColor3f(1.0f, 1.0f, 1.0f);
}
