// The SVG writer as it was before it was made faster (snprintf per point, the live set, the live
// pointer for the preview): what the writer's every byte is compared with.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/curve.h"
#include "geometry/bezier_vertex.h"

namespace previousSvg {

// Builds a whole SVG document in one string: writeSvg adds the frame and hands each curve present
// to putCurve, which chooses the Bezier or the Ferguson drawing. The put functions all append to
// that same string, so the order of calls is the order of the output, and later paths paint over
// earlier ones. beginPath stops right after the M, so a point must come next and endPath must
// close the element.
constexpr const char* white = "#ffffff";
constexpr const char* blue = "#0000ff";
constexpr const char* red = "#ff0000";

// The fewest significant digits from nine up that read back as the very value.
inline void putNumber(std::string& out, double value) {
  char text[40];
  for (int digits = 9; digits <= 17; ++digits) {
    // The leading space separates the numbers in the path data, and strtod skips it when reading
    // back. %g drops trailing zeros, so 10.5 passes at nine digits as " 10.5"; 17 digits are
    // enough for every finite double.
    std::snprintf(text, sizeof text, " %.*g", digits, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  out += text;
}

// A scene point at the PNG's pixel coordinates, (x + 1, 600 - y).
inline void putPoint(std::string& out, float x, float y) {
  // Widening before the arithmetic keeps a second float rounding out of the written coordinate.
  putNumber(out, static_cast<double>(x) + 1.0);
  putNumber(out, 600.0 - static_cast<double>(y));
}

inline void putPoint(std::string& out, const ScenePoint& p) { putPoint(out, p.x, p.y); }

inline void beginPath(std::string& out, const char* colour) {
  out += "<path stroke=\"";
  out += colour;
  out += "\" d=\"M";
}

inline void endPath(std::string& out) { out += "\"/>\n"; }

inline void putLine(std::string& out, const ScenePoint& a, const ScenePoint& b, const char* colour) {
  beginPath(out, colour);
  putPoint(out, a);
  out += " L";
  putPoint(out, b);
  endPath(out);
}

// Needs at least two points: with one, the L would have no coordinates after it.
inline void putPolyline(std::string& out, int count, const ScenePoint* points, const char* colour) {
  beginPath(out, colour);
  putPoint(out, points[0]);
  out += " L";
  for (int k = 1; k < count; ++k) putPoint(out, points[k]);
  endPath(out);
}

inline void putBezier(std::string& out, int count, const ScenePoint* points, bool guides) {
  if (count < 2) return;
  if (count <= 4) {
    beginPath(out, white);
    putPoint(out, points[0]);
    // SVG has line, quadratic and cubic commands, so up to four control points are written
    // exactly; three points give a Q followed by two points.
    out += count == 2 ? " L" : count == 3 ? " Q" : " C";
    for (int k = 1; k < count; ++k) putPoint(out, points[k]);
    endPath(out);
  } else {
    beginPath(out, white);
    for (int64_t j = 0; j <= bezierPieces; ++j) {
      // Point 0 belongs to the M; the single L before point 1 covers all later points too.
      if (j == 1) out += " L";
      putPoint(out, bezierVertex(count, points, j, bezierPieces));
    }
    endPath(out);
  }
  if (guides) putPolyline(out, count, points, blue);
}

inline ScenePoint tipOf(const ScenePoint& p, const ScenePoint& t) { return {p.x + t.x, p.y + t.y, p.z + t.z}; }

// A Hermite segment is the cubic Bezier curve with inner points a third of each tangent vector in.
inline void putFergusonSegment(std::string& out, const ScenePoint* p, const ScenePoint* pair, bool guides) {
  beginPath(out, white);
  putPoint(out, p[0]);
  out += " C";
  putPoint(out, static_cast<float>(p[0].x + pair[0].x / 3.0), static_cast<float>(p[0].y + pair[0].y / 3.0));
  // Subtracted because the end tangent points onward, out of the segment: an end at x = 90 with
  // tangent 30 puts the inner point at 80.
  putPoint(out, static_cast<float>(p[1].x - pair[1].x / 3.0), static_cast<float>(p[1].y - pair[1].y / 3.0));
  putPoint(out, p[1]);
  endPath(out);
  if (!guides) return;
  putLine(out, p[0], p[1], blue);
  putLine(out, p[0], tipOf(p[0], pair[0]), red);
  putLine(out, p[1], tipOf(p[1], pair[1]), red);
}

inline void putFerguson(std::string& out, const Curve& curve, bool guides) {
  // Segment i reads points and tangents i and i + 1, so three tangents give two segments and fewer
  // than two give none.
  for (int32_t i = 0; i + 1 < curve.tangentCount; ++i)
    putFergusonSegment(out, curve.points + i, curve.tangents + i, guides);
}

inline void putCurve(std::string& out, const Curve& curve, const ScenePoint& pointer) {
  if (curve.type == Bezier) {
    putBezier(out, bezierControlCount(curve), curve.points, !curve.finished);
    return;
  }
  if (curve.finished) {
    putFerguson(out, curve, false);
    return;
  }
  const int32_t n = curve.pointCount;
  const int32_t m = curve.tangentCount;
  if (n > 0 && m == 0) putLine(out, curve.points[n - 1], pointer, red);
  const ScenePoint* ends = nullptr;
  ScenePoint pair[2];
  // ends and pair are read only when fergusonPreview returns true, so the null start value is
  // never followed.
  if (fergusonPreview(curve, ends, pair)) putFergusonSegment(out, ends, pair, true);
  if (n > 0 && m == n) putLine(out, curve.points[n - 1], pointer, blue);
  // With a single tangent putFerguson draws no segment, so its red line has to be added here.
  if (m == 1) putLine(out, curve.points[0], tipOf(curve.points[0], curve.tangents[0]), red);
  putFerguson(out, curve, true);
}

inline std::string writeSvg(const ScenePoint& pointer) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"600\" viewBox=\"0 0 800 600\">\n"
      "<rect width=\"800\" height=\"600\" fill=\"#000000\"/>\n"
      "<g fill=\"none\" stroke-width=\"1\">\n";
  for (int32_t i = 0; i < curveCount; ++i)
    if (curves[i] != nullptr) putCurve(out, *curves[i], pointer);
  out += "</g>\n</svg>\n";
  return out;
}

}  // namespace previousSvg
