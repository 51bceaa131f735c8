// Drawing the de Casteljau levels, the split polygons and the marks at t.
#include "instruments/construction.h"

#include <cstddef>
#include <new>

#include "instruments/instrument_state.h"
#include "instruments/palette.h"
#include "instruments/stroke_pen.h"

namespace {

constexpr double markHalfSize = 4.0;

// Inside an open GL_LINES batch: the four sides of a square round the point.
void squareSides(const PlanePoint& p) {
  const double left = p.x - markHalfSize, right = p.x + markHalfSize;
  const double bottom = p.y - markHalfSize, top = p.y + markHalfSize;
  penVertex(left, bottom);
  penVertex(right, bottom);
  penVertex(right, bottom);
  penVertex(right, top);
  penVertex(right, top);
  penVertex(left, top);
  penVertex(left, top);
  penVertex(left, bottom);
}

// Each point of a level as a small filled square in the level's colour (the colour already set), so
// the points where the level's lines meet read at a glance.
void drawDots(const PlanePoint* points, int count) {
  penPart(StrokePart::Dots);
  const double half = levelDotHalfSize * instrumentScale();
  penBegin(GL_QUADS);
  for (int i = 0; i < count; ++i) {
    penVertex(points[i].x - half, points[i].y - half);
    penVertex(points[i].x + half, points[i].y - half);
    penVertex(points[i].x + half, points[i].y + half);
    penVertex(points[i].x - half, points[i].y + half);
  }
  penEnd();
}

void drawStrip(const PlanePoint* points, int count, const Colour& colour, StrokePart part, int level) {
  penPart(part, level);
  penColour(colour);
  penBegin(GL_LINE_STRIP);
  for (int i = 0; i < count; ++i) penVertex(points[i].x, points[i].y);
  penEnd();
  drawDots(points, count);
}

void drawControlPointDots(int count, const ScenePoint* points) {
  penPart(StrokePart::Dots);
  penColour(controlPointColour);
  const double half = levelDotHalfSize * instrumentScale();
  penBegin(GL_QUADS);
  for (int k = 0; k < count; ++k) {
    const double x = points[k].x, y = points[k].y;
    penVertex(x - half, y - half);
    penVertex(x + half, y - half);
    penVertex(x + half, y + half);
    penVertex(x - half, y + half);
  }
  penEnd();
}

// Every level from 1 to d - 1 as it is formed; level d is the one point the square marks.
void drawEveryLevel(PlanePoint* level, int count, double t) {
  for (int size = count; size > 2; --size) {
    nextLevel(level, size, t);
    drawStrip(level, size - 1, levelColour(count - size + 1), StrokePart::Level, count - size + 1);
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
  drawStrip(firstHalf, count, firstHalfColour, StrokePart::SplitPolygons, 0);
  drawStrip(secondHalf, count, secondHalfColour, StrokePart::SplitPolygons, 0);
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
    penPart(StrokePart::ControlPolygon);
    penColour(levelColour(0));
    penBegin(GL_LINE_STRIP);
    for (int k = 0; k < count; ++k) penVertexOf(points[k]);
    penEnd();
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

  penPart(StrokePart::PointAtT);
  penColour(markColour);
  penBegin(GL_LINES);
  squareSides(point);
  penEnd();
  penColour(1.0f, 1.0f, 1.0f);
}

void drawFergusonAtT(const PlanePoint& point, const PlanePoint& velocity) {
  penPart(StrokePart::PointAtT);
  penColour(markColour);
  penBegin(GL_LINES);
  squareSides(point);
  penPart(StrokePart::VectorAtT);
  penColour(vectorAtTColour);
  penVertex(point.x, point.y);
  penVertex(point.x + velocity.x / 3.0, point.y + velocity.y / 3.0);
  penEnd();
  penColour(1.0f, 1.0f, 1.0f);
}

void drawFergusonTangentVectors(int count, const ScenePoint* points, const ScenePoint* tangents) {
  if (count < 1) return;
  penPart(StrokePart::TangentVectors);
  penColour(tangentColour);
  penBegin(GL_LINES);
  for (int i = 0; i < count; ++i) {
    const ScenePoint& p = points[i];
    const ScenePoint& v = tangents[i];
    penVertexOf(p);
    penVertex3f(p.x + v.x, p.y + v.y, p.z + v.z);  // float sums, as the curve's own guide lines
  }
  penEnd();
  penColour(1.0f, 1.0f, 1.0f);
}

void drawFergusonBezierPolygon(const ScenePoint ends[2], const ScenePoint vectors[2]) {
  const double x0 = ends[0].x, y0 = ends[0].y, x1 = ends[1].x, y1 = ends[1].y;
  penPart(StrokePart::ControlPolygon);
  penColour(levelColour(0));
  penBegin(GL_LINE_STRIP);
  penVertex(x0, y0);
  penVertex(x0 + static_cast<double>(vectors[0].x) / 3.0, y0 + static_cast<double>(vectors[0].y) / 3.0);
  penVertex(x1 - static_cast<double>(vectors[1].x) / 3.0, y1 - static_cast<double>(vectors[1].y) / 3.0);
  penVertex(x1, y1);
  penEnd();
  penColour(1.0f, 1.0f, 1.0f);
}
