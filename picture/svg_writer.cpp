// The SVG writer: it walks the curves in the order and with the pieces the editing step draws them.
#include "picture/svg_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "geometry/bezier_vertex.h"

namespace {

// Builds the picture as one growing string that each helper appends to. writeSvg lays down the
// document head and a black background, then passes each curve to putCurve, which picks the
// drawing by type and by whether the curve is finished. Elements written later paint over earlier
// ones, so the order of calls is also the stacking order.
constexpr const char* white = "#ffffff";
constexpr const char* blue = "#0000ff";
constexpr const char* red = "#ff0000";

// The number form: the fewest significant digits from nine up that read back as the very value (a
// float plus a whole number may need more than the float's own nine), printed as "%.*g" prints them,
// so that whole numbers stay short. This is that rule as printf and strtod apply it, digit count by
// digit count: the reference the faster forms below must match byte for byte.
char* putNumberByPrintf(char* at, double v) {
  int length = 0;
  for (int digits = 9; digits <= 17; ++digits) {
    length = std::snprintf(at, 32, "%.*g", digits, v);
    if (std::strtod(at, nullptr) == v) break;
  }
  return at + length;
}

#ifdef __cpp_lib_to_chars
// The significant digits of a printed number, leading zeros and the point left out.
int significantDigits(const char* from, const char* to, char* digits) {
  int n = 0;
  for (const char* c = from; c != to && *c != 'e'; ++c)
    if (*c >= '0' && *c <= '9' && (n > 0 || *c != '0')) digits[n++] = *c;
  while (n > 0 && digits[n - 1] == '0') --n;
  return n;
}
#endif

char* putNumber(char* at, double v) {
  if (v == std::trunc(v) && std::fabs(v) < 1e9) {
    // Below 10^9 a whole number reads back from nine digits, which print it as its digits alone,
    // -0 with its sign.
    if (std::signbit(v)) *at++ = '-';
    uint32_t whole = static_cast<uint32_t>(std::fabs(v));
    char reversed[10];
    int n = 0;
    do {
      reversed[n++] = static_cast<char>('0' + whole % 10);
      whole /= 10;
    } while (whole != 0);
    while (n > 0) *at++ = reversed[--n];
    return at;
  }
#ifdef __cpp_lib_to_chars
  if (std::isfinite(v)) {
    // The shortest form that reads back says how many digits the rule needs: fewer digits never
    // read back, and at nine or fewer the nine-digit rounding is that very number. Beyond nine the
    // rounding to that many digits is nearly always the shortest form again; where it is not, the
    // rule itself decides.
    char shortest[32];
    const char* shortestEnd = std::to_chars(shortest, shortest + sizeof shortest, v, std::chars_format::scientific).ptr;
    char wanted[20];
    const int needed = significantDigits(shortest, shortestEnd, wanted);
    char* end = std::to_chars(at, at + 32, v, std::chars_format::general, needed < 9 ? 9 : needed).ptr;
    if (needed <= 9) return end;
    char got[20];
    const int gotCount = significantDigits(at, end, got);
    if (gotCount == needed && std::memcmp(got, wanted, static_cast<std::size_t>(needed)) == 0) return end;
  }
#endif
  // Infinities, NaN and the rare rounding above; and every number where the standard library has
  // no floating-point to_chars yet (the page's).
  return putNumberByPrintf(at, v);
}

// A scene point in the picture's units, which are the PNG's pixels (pixel column c spans c..c+1,
// row r spans r..r+1 from the top): the scene's projection lays x -1..799 and y 0..600 over the
// 800 x 600 pixels, so (x, y) is at (x + 1, 600 - y). Measured on Mesa's rasteriser: a line through
// a whole scene point lights the pixel whose bottom-left corner that point is (a curve's first point
// at (120, 100) lights column 121, row 499, and is (121, 500) here), and every pixel lit for a curve
// has its centre within half a pixel of the path. Pixel centres instead (half a pixel further right
// and up) would put whole points mid-pixel but leave curve pixels up to 1.1 pixels off the path.
void putPoint(std::string& out, float x, float y) {
  char text[80];
  char* at = text;
  *at++ = ' ';
  at = putNumber(at, static_cast<double>(x) + 1.0);
  *at++ = ' ';
  at = putNumber(at, 600.0 - static_cast<double>(y));
  out.append(text, static_cast<std::size_t>(at - text));
}

void putPoint(std::string& out, const ScenePoint& p) { putPoint(out, p.x, p.y); }

// Leaves the path data open just after M, so a point must come next and endPath must close it.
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

// Needs at least two points: the first is read unconditionally, and L must be followed by
// coordinates.
void putPolyline(std::string& out, int count, const ScenePoint* points, const char* colour) {
  beginPath(out, colour);
  putPoint(out, points[0]);
  out += " L";
  for (int k = 1; k < count; ++k) putPoint(out, points[k]);
  endPath(out);
}

// Which of a curve's paths are written: all in the order the frame draws them, or (where the picture
// has parts besides the curves) the curves' own and the guides' apart, each in its group.
enum class Paths { All, Curves, Guides };

void putBezier(std::string& out, int count, const ScenePoint* points, bool guides, Paths paths) {
  if (count < 2) return;
  if (paths == Paths::Guides) {
    if (guides) putPolyline(out, count, points, blue);
    return;
  }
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
  if (guides && paths == Paths::All) putPolyline(out, count, points, blue);
}

ScenePoint tipOf(const ScenePoint& p, const ScenePoint& t) { return {p.x + t.x, p.y + t.y, p.z + t.z}; }

// A Hermite segment is the cubic Bezier curve with inner points a third of each tangent vector in.
void putFergusonSegment(std::string& out, const ScenePoint* p, const ScenePoint* pair, bool guides, Paths paths) {
  if (paths != Paths::Guides) {
    beginPath(out, white);
    putPoint(out, p[0]);
    out += " C";
    putPoint(out, static_cast<float>(p[0].x + pair[0].x / 3.0), static_cast<float>(p[0].y + pair[0].y / 3.0));
    putPoint(out, static_cast<float>(p[1].x - pair[1].x / 3.0), static_cast<float>(p[1].y - pair[1].y / 3.0));
    putPoint(out, p[1]);
    endPath(out);
  }
  if (!guides || paths == Paths::Curves) return;
  putLine(out, p[0], p[1], blue);
  putLine(out, p[0], tipOf(p[0], pair[0]), red);
  putLine(out, p[1], tipOf(p[1], pair[1]), red);
}

void putFerguson(std::string& out, const Curve& curve, bool guides, Paths paths) {
  for (int32_t i = 0; i + 1 < curve.tangentCount; ++i)
    putFergusonSegment(out, curve.points + i, curve.tangents + i, guides, paths);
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

void putCurve(std::string& out, const Curve& curve, const ScenePoint& pointer, Paths paths) {
  if (curve.type == Bezier) {
    putBezier(out, bezierControlCount(curve), curve.points, !curve.finished, paths);
    return;
  }
  if (curve.finished) {
    if (paths != Paths::Guides) putFerguson(out, curve, false, paths);
    return;
  }
  const int32_t n = curve.pointCount;
  const int32_t m = curve.tangentCount;
  const bool guides = paths != Paths::Curves;
  if (guides && n > 0 && m == 0) putLine(out, curve.points[n - 1], pointer, red);
  const ScenePoint* ends = nullptr;
  ScenePoint pair[2];
  if (previewToward(curve, pointer, ends, pair)) putFergusonSegment(out, ends, pair, true, paths);
  if (guides && n > 0 && m == n) putLine(out, curve.points[n - 1], pointer, blue);
  if (guides && m == 1) putLine(out, curve.points[0], tipOf(curve.points[0], curve.tangents[0]), red);
  putFerguson(out, curve, true, paths);
}

// Whether the frame drew guide lines for the curve: it is being built and has a point.
bool hasGuides(const Curve& curve) { return !curve.finished && curve.pointCount > 0; }

void putColour(std::string& out, const StrokeColour& c) {
  static const char digits[] = "0123456789abcdef";
  out += '#';
  for (float f : {c.red, c.green, c.blue}) {
    // As OpenGL takes a colour to an 8-bit channel: the nearest of the 256 steps.
    const long v = f <= 0.0f ? 0 : f >= 1.0f ? 255 : std::lround(static_cast<double>(f) * 255.0);
    out += digits[v >> 4];
    out += digits[v & 15];
  }
}

// One stroke as one path: a strip as a polyline, line pairs as one subpath each, quads filled.
void putStroke(std::string& out, const Stroke& stroke, const StrokeVertex* vertices) {
  const StrokeVertex* v = vertices + stroke.first;
  const int32_t n = stroke.count;
  const int32_t step = stroke.kind == StrokeKind::Strip ? n : stroke.kind == StrokeKind::Lines ? 2 : 4;
  if (n < 2 || n < step) return;  // nothing OpenGL would draw
  out += stroke.kind == StrokeKind::Quads ? "<path fill=\"" : "<path stroke=\"";
  putColour(out, stroke.colour);
  out += "\" d=\"";
  for (int32_t k = 0; k + step <= n; k += step) {
    if (k > 0) out += ' ';
    out += 'M';
    putPoint(out, v[k].x, v[k].y);
    out += " L";
    for (int32_t j = 1; j < step; ++j) putPoint(out, v[k + j].x, v[k + j].y);
    if (stroke.kind == StrokeKind::Quads) out += " Z";
  }
  endPath(out);
}

struct PartName {
  const char* id;
  const char* kind;  // the instrument it belongs to, the group's class
};

constexpr PartName partNames[strokePartCount] = {
    {"control-polygon", "construction"}, {"level-", "construction"},   {"split-polygons", "construction"},
    {"tangent-vectors", "construction"}, {"vector-at-t", "construction"}, {"dots", "construction"},
    {"point-at-t", "construction"},      {"tangent", "curvature"},      {"normal", "curvature"},
    {"circle", "curvature"},             {"focus", "focus"},            {"weights", "basis"},
    {"inset", "basis"},
};

void openGroup(std::string& out, const char* id, int32_t level, const char* kind, float width) {
  out += "<g id=\"";
  out += id;
  if (level > 0) out += std::to_string(level);
  out += "\" class=\"";
  out += kind;
  out += '"';
  if (width != 1.0f) {
    char text[40];
    out += " stroke-width=\"";
    out.append(text, static_cast<std::size_t>(putNumber(text, static_cast<double>(width)) - text));
    out += '"';
  }
  out += ">\n";
}

constexpr const char* closeGroup = "</g>\n";

// Every part's strokes in a group of its own, the parts in their painting order and the levels by
// number; within a group in the order they were drawn.
void putStrokes(std::string& out, const SceneStrokes& strokes) {
  const Stroke* all = strokes.strokes();
  const int32_t count = strokes.strokeCount();
  int32_t highestLevel = 0;
  for (int32_t i = 0; i < count; ++i)
    if (all[i].part == StrokePart::Level && all[i].level > highestLevel) highestLevel = all[i].level;
  for (int part = 0; part < strokePartCount; ++part) {
    const bool levels = static_cast<StrokePart>(part) == StrokePart::Level;
    for (int32_t level = levels ? 1 : 0; level <= (levels ? highestLevel : 0); ++level) {
      bool open = false;
      for (int32_t i = 0; i < count; ++i) {
        const Stroke& s = all[i];
        if (static_cast<int>(s.part) != part || s.level != level) continue;
        if (!open) openGroup(out, partNames[part].id, level, partNames[part].kind, s.width);
        open = true;
        putStroke(out, s, strokes.vertices());
      }
      if (open) out += closeGroup;
    }
  }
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

// The whole picture of the curves `each` walks (it calls its argument with every curve in creation
// order) and the strokes drawn over them.
template <typename EachCurve>
std::string writePicture(const EachCurve& each, const ScenePoint& pointer, const SceneStrokes* strokes) {
  std::size_t room = 400;
  bool guides = false;
  each([&](const Curve& curve) {
    room += roomFor(curve);
    guides = guides || hasGuides(curve);
  });
  const bool drawn = strokes != nullptr && strokes->strokeCount() > 0;
  if (drawn)
    room += static_cast<std::size_t>(strokes->vertexCount()) * 22 + static_cast<std::size_t>(strokes->strokeCount()) * 40;
  std::string out;
  out.reserve(room);
  out += head;
  if (!guides && !drawn) {
    // The curves alone, as the picture has always held them.
    each([&](const Curve& curve) { putCurve(out, curve, pointer, Paths::All); });
  } else {
    openGroup(out, "curves", 0, "curves", 1.0f);
    each([&](const Curve& curve) { putCurve(out, curve, pointer, Paths::Curves); });
    out += closeGroup;
    if (guides) {
      openGroup(out, "guides", 0, "guides", 1.0f);
      each([&](const Curve& curve) { putCurve(out, curve, pointer, Paths::Guides); });
      out += closeGroup;
    }
    if (drawn) putStrokes(out, *strokes);
  }
  out += tail;
  return out;
}

}  // namespace

std::string writeSvg(const ScenePoint& pointer) {
  return writePicture(
      [](auto put) {
        for (int32_t i = 0; i < curveCount; ++i)
          if (curves[i] != nullptr) put(*curves[i]);
      },
      pointer, nullptr);
}

std::string writeSvg(const Curve* records, int32_t count, const ScenePoint& pointer) {
  return writeSvg(records, count, pointer, nullptr);
}

std::string writeSvg(const Curve* records, int32_t count, const ScenePoint& pointer, const SceneStrokes* strokes) {
  return writePicture(
      [records, count](auto put) {
        for (int32_t i = 0; i < count; ++i) put(records[i]);
      },
      pointer, strokes);
}
