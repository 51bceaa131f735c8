// The SVG against the frame: every strip and line the frame draws is a path of the picture, in the
// same order and colour (the curves' own, then where curves are being built their guides' in a group
// of their own), its points within half a unit of where the scene's projection puts the drawn
// vertices in the window; and whole points on the pixels the rasteriser lights for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "app/scene.h"
#include "drawing/drawing_curves.h"
#include "editor/frame.h"
#include "picture/svg_writer.h"
#include "tests/support/editor_state.h"
#include "tests/support/seeded_random.h"

namespace {

struct Point2 {
  double x, y;
};

// One stroke: a drawn strip or line in picture units, or a path of the SVG sampled.
struct Piece {
  std::string colour;
  std::vector<Point2> points;
};

std::string hexColour(const ScenePoint& c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<int>(c.x * 255), static_cast<int>(c.y * 255),
                static_cast<int>(c.z * 255));
  return text;
}

// Where the scene's projection puts a scene point in an 800 x 600 window, in pixels from the top-left
// corner: taken from the viewport and the orthographic projection the scene really sets.
struct WindowPlace {
  double left, right, bottom, top;  // the projection's scene range
  double width, height;             // the viewport's
  Point2 at(double x, double y) const {
    return {(x - left) / (right - left) * width, height - (y - bottom) / (top - bottom) * height};
  }
};

WindowPlace projectedScene() {
  recordingGl::reset();
  resizeScene(800, 600);
  const std::vector<GlCall> ortho = recordingGl::callsOf(GlOp::Ortho);
  const std::vector<GlCall> viewport = recordingGl::callsOf(GlOp::Viewport);
  EXPECT_EQ(ortho.size(), 1u);
  EXPECT_EQ(viewport.size(), 1u);
  recordingGl::reset();
  if (ortho.empty() || viewport.empty()) return {};
  return {ortho[0].d[0], ortho[0].d[1], ortho[0].d[2], ortho[0].d[3], static_cast<double>(viewport[0].i[2]),
          static_cast<double>(viewport[0].i[3])};
}

// The frame's strokes: each strip whole, each pair of a GL_LINES batch on its own; not the text,
// nor the crosshair, which the picture leaves out. In window pixels, which are the picture's units.
std::vector<Piece> drawnPieces(const WindowPlace& place) {
  std::vector<Piece> out;
  bool crosshair = true;
  for (const DrawBatch& b : recordingGl::batches()) {
    if (b.mode == GL_QUADS) continue;
    if (crosshair) {
      crosshair = false;
      continue;
    }
    auto at = [&](std::size_t v) { return place.at(b.vertices[v].x, b.vertices[v].y); };
    if (b.mode == GL_LINE_STRIP) {
      Piece piece{hexColour(b.colours[0]), {}};
      for (std::size_t v = 0; v < b.vertices.size(); ++v) piece.points.push_back(at(v));
      out.push_back(piece);
    } else {
      for (std::size_t v = 0; v + 1 < b.vertices.size(); v += 2) out.push_back({hexColour(b.colours[v]), {at(v), at(v + 1)}});
    }
  }
  return out;
}

Point2 bezierAt(const std::vector<Point2>& control, double t) {
  std::vector<Point2> level = control;
  for (std::size_t n = level.size(); n > 1; --n)
    for (std::size_t k = 0; k + 1 < n; ++k)
      level[k] = {level[k].x + (level[k + 1].x - level[k].x) * t, level[k].y + (level[k + 1].y - level[k].y) * t};
  return level[0];
}

// The SVG's paths, each read as M then one L (a polyline), Q or C; a curve command is sampled at as
// many pieces as the drawn stroke it stands beside has.
struct SvgPath {
  std::string colour;
  char command;
  std::vector<Point2> points;
  std::string group;  // the id of the group it is in, empty for none
};

// The id of the innermost named group open at `at`, for groups that hold paths only.
std::string groupAt(const std::string& svg, std::size_t at) {
  const std::size_t open = svg.rfind("<g id=\"", at);
  const std::size_t close = svg.rfind("</g>", at);
  if (open == std::string::npos || (close != std::string::npos && close > open)) return "";
  return svg.substr(open + 7, svg.find('"', open + 7) - open - 7);
}

std::vector<SvgPath> svgPaths(const std::string& svg) {
  std::vector<SvgPath> out;
  std::size_t at = 0;
  while ((at = svg.find("<path stroke=\"", at)) != std::string::npos) {
    at += 14;
    SvgPath path{svg.substr(at, 7), 0, {}, groupAt(svg, at)};
    const std::size_t d = svg.find("d=\"", at) + 3;
    std::istringstream in(svg.substr(d, svg.find('"', d) - d));
    std::string word;
    std::vector<double> numbers;
    while (in >> word) {
      if (word == "M") continue;
      if (word == "L" || word == "Q" || word == "C")
        path.command = word[0];
      else
        numbers.push_back(std::stod(word));
    }
    for (std::size_t k = 0; k + 1 < numbers.size(); k += 2) path.points.push_back({numbers[k], numbers[k + 1]});
    out.push_back(path);
  }
  return out;
}

void expectPictureMatchesFrame(const WindowPlace& place, const std::string& svg) {
  // The frame draws each curve with its guides; the picture keeps the curves' white paths together
  // and the guides' after them, each in their order.
  std::vector<Piece> drawn = drawnPieces(place);
  std::stable_partition(drawn.begin(), drawn.end(), [](const Piece& piece) { return piece.colour == "#ffffff"; });
  const bool anyGuide = std::any_of(drawn.begin(), drawn.end(), [](const Piece& piece) { return piece.colour != "#ffffff"; });
  const std::vector<SvgPath> paths = svgPaths(svg);
  ASSERT_EQ(paths.size(), drawn.size());
  for (std::size_t p = 0; p < paths.size(); ++p) {
    SCOPED_TRACE("stroke " + std::to_string(p));
    EXPECT_EQ(paths[p].colour, drawn[p].colour);
    EXPECT_EQ(paths[p].group, !anyGuide ? "" : paths[p].colour == "#ffffff" ? "curves" : "guides");
    const std::vector<Point2>& vertices = drawn[p].points;
    std::vector<Point2> sampled = paths[p].points;
    // A degree-1 Bezier curve is one straight command beside its strip of 100 pieces.
    const bool straightCurve = paths[p].command == 'L' && sampled.size() == 2 && vertices.size() > 2;
    if (paths[p].command == 'Q' || paths[p].command == 'C' || straightCurve) {
      sampled.clear();
      const std::size_t n = vertices.size() - 1;
      for (std::size_t j = 0; j <= n; ++j) sampled.push_back(bezierAt(paths[p].points, static_cast<double>(j) / static_cast<double>(n)));
    }
    ASSERT_EQ(sampled.size(), vertices.size());
    double worst = 0;
    for (std::size_t v = 0; v < vertices.size(); ++v)
      worst = std::fmax(worst, std::hypot(sampled[v].x - vertices[v].x, sampled[v].y - vertices[v].y));
    EXPECT_LE(worst, 0.5);
  }
}

class SvgPicture : public ::testing::Test {
 protected:
  void SetUp() override { resetEditorState(); }
  void TearDown() override { resetEditorState(); }

  static void drawAndCompare(const Drawing& drawing, int32_t pointerX, int32_t pointerY) {
    resetEditorState();
    const WindowPlace place = projectedScene();
    ASSERT_EQ(addDrawingCurves(drawing), AddResult::Added);
    fakePlatform::setPointer(pointerX, pointerY);
    drawFrame();
    expectPictureMatchesFrame(place, writeSvg({static_cast<float>(pointerX), static_cast<float>(599 - pointerY), 0.0f}));
  }
};

std::vector<float> seededPairs(uint64_t& state, int pairs, int32_t spread) {
  std::vector<float> out;
  for (int k = 0; k < 2 * pairs; ++k)
    out.push_back(static_cast<float>(static_cast<int32_t>(nextSeededRandom(state) % (2 * spread)) - spread / 2));
  return out;
}

TEST_F(SvgPicture, BezierCurvesOfEveryDegreeUpTo200FinishedAndOpen) {
  uint64_t state = 17;
  for (int degree = 1; degree <= 200; ++degree) {
    for (bool finished : {true, false}) {
      SCOPED_TRACE("degree " + std::to_string(degree) + (finished ? " finished" : " open"));
      // An open curve's last control point is the rubber band, at the pointer.
      Drawing drawing{{{Bezier, finished, seededPairs(state, finished ? degree + 1 : degree, 900), {}}}};
      drawAndCompare(drawing, 300, 200);
    }
  }
}

TEST_F(SvgPicture, FergusonCurvesInEveryStateFinishedAndOpen) {
  uint64_t state = 29;
  for (int points = 0; points <= 6; ++points) {
    for (int fewer : {0, 1}) {
      if (points == 0 && fewer == 1) continue;
      for (bool finished : {true, false}) {
        SCOPED_TRACE(std::to_string(points) + " points, " + std::to_string(points - fewer) + " vectors" +
                     (finished ? " finished" : " open"));
        Drawing drawing{{{Ferguson, finished, seededPairs(state, points, 900), seededPairs(state, points - fewer, 1500)}}};
        drawAndCompare(drawing, 650, 420);
      }
    }
  }
}

TEST_F(SvgPicture, APictureOfSeveralCurvesKeepsTheirOrderAndIsOneDocument) {
  uint64_t state = 5;
  Drawing drawing{{{Bezier, false, seededPairs(state, 3, 800), {}},
                   {Ferguson, false, seededPairs(state, 3, 800), seededPairs(state, 2, 400)},
                   {Bezier, true, seededPairs(state, 9, 800), {}},
                   {Ferguson, true, seededPairs(state, 4, 800), seededPairs(state, 4, 400)}}};
  drawAndCompare(drawing, 10, 590);
  const std::string svg = writeSvg({10.0f, 9.0f, 0.0f});
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("width=\"800\" height=\"600\" viewBox=\"0 0 800 600\""), std::string::npos);
  EXPECT_NE(svg.find("<rect width=\"800\" height=\"600\" fill=\"#000000\"/>"), std::string::npos);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

// Pixels Mesa's rasteriser lit in the saved PNG (the desktop programs, measured): a line leaving a
// whole point lights the pixel that point is the bottom-left corner of; lines along pixel edges light
// the pixels left of and below the edge. The SVG has each point within half a pixel of the lit
// pixel's centre, on its square, in both cases.
TEST_F(SvgPicture, WholePointsLieOnThePixelsTheRasteriserLitForThem) {
  struct Case {
    const char* what;
    Drawing drawing;
    const char* colour;
    std::size_t point;
    int column, row;
  };
  const Case cases[] = {
      {"a curve's first point, the curve rising to the right", {{{Bezier, true, {120, 100, 250, 500}, {}}}}, "#ffffff", 0,
       121, 499},
      {"the corner of a guide running right, then up to the pointer", {{{Bezier, false, {300, 150, 420, 150}, {}}}},
       "#0000ff", 1, 420, 450},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetEditorState();
    ASSERT_EQ(addDrawingCurves(c.drawing), AddResult::Added);
    const std::vector<SvgPath> paths = svgPaths(writeSvg({420.0f, 250.0f, 0.0f}));
    const SvgPath* path = nullptr;
    for (const SvgPath& p : paths)
      if (path == nullptr && p.colour == c.colour) path = &p;
    ASSERT_NE(path, nullptr);
    ASSERT_GT(path->points.size(), c.point);
    EXPECT_LE(std::fabs(path->points[c.point].x - (c.column + 0.5)), 0.5) << path->points[c.point].x;
    EXPECT_LE(std::fabs(path->points[c.point].y - (c.row + 0.5)), 0.5) << path->points[c.point].y;
  }
}

}  // namespace
