// The SVG writer: it walks the curves in the order and with the pieces the editing step draws them.
#include "picture/svg_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "geometry/bezier_vertex.h"

namespace {

constexpr const char* white = "#ffffff";
constexpr const char* blue = "#0000ff";
constexpr const char* red = "#ff0000";

// Nine significant digits as "%.9g" prints them, byte for byte, without the C library's printf:
// whole numbers (every placed point) as their digits, the rest through to_chars, whose precision
// form is defined as printf's. The shortest form would often be shorter, and so a different file.
char* putNumber(char* at, double v) {
  if (v == std::trunc(v) && std::fabs(v) < 1e9) {
    // Below 10^9 "%.9g" prints a whole number as its digits alone, -0 with its sign.
    if (std::signbit(v)) *at++ = '-';
    uint32_t digits = static_cast<uint32_t>(std::fabs(v));
    char reversed[10];
    int n = 0;
    do {
      reversed[n++] = static_cast<char>('0' + digits % 10);
      digits /= 10;
    } while (digits != 0);
    while (n > 0) *at++ = reversed[--n];
    return at;
  }
#ifdef __cpp_lib_to_chars
  if (std::isfinite(v)) return std::to_chars(at, at + 32, v, std::chars_format::general, 9).ptr;
#endif
  // Infinities and NaN as printf spells them; and every number where the standard library has no
  // floating-point to_chars yet (the page's).
  return at + std::snprintf(at, 32, "%.9g", v);
}

// A scene point in the picture's units: x as it is, y counted down from the top row 599. Nine
// significant digits give back every float exactly.
void putPoint(std::string& out, float x, float y) {
  char text[80];
  char* at = text;
  *at++ = ' ';
  at = putNumber(at, static_cast<double>(x));
  *at++ = ' ';
  at = putNumber(at, 599.0 - static_cast<double>(y));
  out.append(text, static_cast<std::size_t>(at - text));
}

void putPoint(std::string& out, const ScenePoint& p) { putPoint(out, p.x, p.y); }

void beginPath(std::string& out, const char* colour) {
  out += "<path stroke=\"";
  out += colour;
  out += "\" d=\"M";
}

void endPath(std::string& out) { out += "\"/>\n"; }

void putLine(std::string& out, const ScenePoint& a, const ScenePoint& b, const char* colour) {
  beginPath(out, colour);
  putPoint(out, a);
  out += " L";
  putPoint(out, b);
  endPath(out);
}

void putPolyline(std::string& out, int count, const ScenePoint* points, const char* colour) {
  beginPath(out, colour);
  putPoint(out, points[0]);
  out += " L";
  for (int k = 1; k < count; ++k) putPoint(out, points[k]);
  endPath(out);
}

void putBezier(std::string& out, int count, const ScenePoint* points, bool guides) {
  if (count < 2) return;
  if (count <= 4) {
    beginPath(out, white);
    putPoint(out, points[0]);
    out += count == 2 ? " L" : count == 3 ? " Q" : " C";
    for (int k = 1; k < count; ++k) putPoint(out, points[k]);
    endPath(out);
  } else {
    beginPath(out, white);
    for (int64_t j = 0; j <= bezierPieces; ++j) {
      if (j == 1) out += " L";
      putPoint(out, bezierVertex(count, points, j, bezierPieces));
    }
    endPath(out);
  }
  if (guides) putPolyline(out, count, points, blue);
}

ScenePoint tipOf(const ScenePoint& p, const ScenePoint& t) { return {p.x + t.x, p.y + t.y, p.z + t.z}; }

// A Hermite segment is the cubic Bezier curve with inner points a third of each tangent vector in.
void putFergusonSegment(std::string& out, const ScenePoint* p, const ScenePoint* pair, bool guides) {
  beginPath(out, white);
  putPoint(out, p[0]);
  out += " C";
  putPoint(out, static_cast<float>(p[0].x + pair[0].x / 3.0), static_cast<float>(p[0].y + pair[0].y / 3.0));
  putPoint(out, static_cast<float>(p[1].x - pair[1].x / 3.0), static_cast<float>(p[1].y - pair[1].y / 3.0));
  putPoint(out, p[1]);
  endPath(out);
  if (!guides) return;
  putLine(out, p[0], p[1], blue);
  putLine(out, p[0], tipOf(p[0], pair[0]), red);
  putLine(out, p[1], tipOf(p[1], pair[1]), red);
}

void putFerguson(std::string& out, const Curve& curve, bool guides) {
  for (int32_t i = 0; i + 1 < curve.tangentCount; ++i)
    putFergusonSegment(out, curve.points + i, curve.tangents + i, guides);
}

// The segment an unfinished Ferguson curve previews, as the editing step forms it (fergusonPreview)
// but toward the given pointer: a save writes its picture after the frame, when the live pointer
// may have moved on.
bool previewToward(const Curve& curve, const ScenePoint& pointer, const ScenePoint*& ends, ScenePoint pair[2]) {
  const int32_t n = curve.pointCount;
  const int32_t m = curve.tangentCount;
  if (curve.finished || curve.type != Ferguson || m == 0 || m >= n) return false;
  ends = &curve.points[n - 2];
  pair[0] = curve.tangents[m - 1];
  const ScenePoint& last = curve.points[n - 1];
  pair[1] = {pointer.x - last.x, pointer.y - last.y, -last.z};
  return true;
}

void putCurve(std::string& out, const Curve& curve, const ScenePoint& pointer) {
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
  if (previewToward(curve, pointer, ends, pair)) putFergusonSegment(out, ends, pair, true);
  if (n > 0 && m == n) putLine(out, curve.points[n - 1], pointer, blue);
  if (m == 1) putLine(out, curve.points[0], tipOf(curve.points[0], curve.tangents[0]), red);
  putFerguson(out, curve, true);
}

// Room for a curve's text, so the picture grows its one buffer a few times at most: a point takes
// up to 34 bytes, a path's words 40.
std::size_t roomFor(const Curve& curve) {
  const std::size_t points = curve.type == Bezier ? static_cast<std::size_t>(bezierPieces + 1 + curve.pointCount + 1)
                                                  : static_cast<std::size_t>(curve.tangentCount) * 10 + 8;
  return points * 20 + 200;
}

constexpr const char* head =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"600\" viewBox=\"0 0 800 600\">\n"
    "<rect width=\"800\" height=\"600\" fill=\"#000000\"/>\n"
    "<g fill=\"none\" stroke-width=\"1\">\n";
constexpr const char* tail = "</g>\n</svg>\n";

}  // namespace

std::string writeSvg(const ScenePoint& pointer) {
  std::size_t room = 400;
  for (int32_t i = 0; i < curveCount; ++i)
    if (curves[i] != nullptr) room += roomFor(*curves[i]);
  std::string out;
  out.reserve(room);
  out += head;
  for (int32_t i = 0; i < curveCount; ++i)
    if (curves[i] != nullptr) putCurve(out, *curves[i], pointer);
  out += tail;
  return out;
}

std::string writeSvg(const Curve* records, int32_t count, const ScenePoint& pointer) {
  std::size_t room = 400;
  for (int32_t i = 0; i < count; ++i) room += roomFor(records[i]);
  std::string out;
  out.reserve(room);
  out += head;
  for (int32_t i = 0; i < count; ++i) putCurve(out, records[i], pointer);
  out += tail;
  return out;
}
