// The SVG of a lesson: what the instruments drew in the frame a save is taken from, each part in a
// group of its own, holding exactly the primitives OpenGL was given (in the PNG's pixels), the
// levels at the coordinates de Casteljau's construction puts them, widths as drawn; and with every
// instrument off the picture of the curves alone, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "drawing/drawing_curves.h"
#include "editor/frame.h"
#include "instruments/curve_focus.h"
#include "instruments/instrument_state.h"
#include "instruments/instruments.h"
#include "instruments/stroke_pen.h"
#include "picture/svg_writer.h"
#include "tests/support/editor_state.h"

namespace {

// One primitive, as text that compares exactly: open or closed, its colour, its points in the
// picture's units.
std::string primitiveKey(bool closed, const std::string& colour, const std::vector<std::pair<double, double>>& points) {
  std::string key = (closed ? "fill " : "line ") + colour;
  char text[64];
  for (const auto& p : points) {
    std::snprintf(text, sizeof text, " %.17g,%.17g", p.first, p.second);
    key += text;
  }
  return key;
}

std::string hexColour(const ScenePoint& c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02lx%02lx%02lx", std::lround(c.x * 255.0), std::lround(c.y * 255.0),
                std::lround(c.z * 255.0));
  return text;
}

// The primitives the instruments' step gave OpenGL: every strip, line pair and quad up to the
// blacking out of the text rows, which begins with the status line's row from the scene's left edge
// (x -1) and is no stroke of the lesson.
std::vector<std::string> drawnPrimitives() {
  std::vector<std::string> out;
  for (const DrawBatch& b : recordingGl::batches()) {
    if (b.mode == GL_QUADS && !b.vertices.empty() && b.vertices[0].x == -1.0f) break;
    const std::size_t step = b.mode == GL_LINE_STRIP ? b.vertices.size() : b.mode == GL_LINES ? 2 : 4;
    for (std::size_t k = 0; step > 0 && k + step <= b.vertices.size(); k += step) {
      std::vector<std::pair<double, double>> points;
      for (std::size_t j = k; j < k + step; ++j)
        points.push_back({static_cast<double>(b.vertices[j].x) + 1.0, 600.0 - static_cast<double>(b.vertices[j].y)});
      out.push_back(primitiveKey(b.mode == GL_QUADS, hexColour(b.colours[k + step - 1]), points));
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

struct SvgGroup {
  std::string id, kind, width;
  std::vector<std::string> primitives;                 // each subpath of each path
  std::vector<std::vector<std::pair<double, double>>> paths;  // each subpath's points, in order
};

// The picture's named groups in order, each with the primitives of its paths.
std::vector<SvgGroup> svgGroups(const std::string& svg) {
  std::vector<SvgGroup> out;
  std::size_t at = 0;
  while ((at = svg.find("<g id=\"", at)) != std::string::npos) {
    SvgGroup group;
    const std::size_t headEnd = svg.find('>', at);
    const std::string head = svg.substr(at, headEnd - at);
    auto attribute = [&head](const std::string& name) {
      const std::size_t from = head.find(name + "=\"");
      if (from == std::string::npos) return std::string();
      const std::size_t start = from + name.size() + 2;
      return head.substr(start, head.find('"', start) - start);
    };
    group.id = attribute("id");
    group.kind = attribute("class");
    group.width = attribute("stroke-width");
    const std::size_t end = svg.find("</g>", headEnd);
    std::size_t path = headEnd;
    while ((path = svg.find("<path ", path)) != std::string::npos && path < end) {
      const bool filled = svg.compare(path, 12, "<path fill=\"") == 0;
      const std::string colour = svg.substr(svg.find("=\"", path) + 2, 7);
      const std::size_t d = svg.find("d=\"", path) + 3;
      std::istringstream words(svg.substr(d, svg.find('"', d) - d));
      std::string word;
      std::vector<std::pair<double, double>> points;
      std::vector<double> numbers;
      auto flush = [&] {
        for (std::size_t k = 0; k + 1 < numbers.size(); k += 2) points.push_back({numbers[k], numbers[k + 1]});
        numbers.clear();
      };
      while (words >> word) {
        if (word == "M" || word == "Z") {
          flush();
          if (!points.empty()) {
            group.primitives.push_back(primitiveKey(filled, colour, points));
            group.paths.push_back(points);
          }
          points.clear();
        } else if (word != "L") {
          numbers.push_back(std::strtod(word.c_str(), nullptr));
        }
      }
      flush();
      if (!points.empty()) {
        group.primitives.push_back(primitiveKey(filled, colour, points));
        group.paths.push_back(points);
      }
      path = d;
    }
    out.push_back(group);
    at = headEnd;
  }
  return out;
}

struct Lesson {
  std::string svg;
  std::vector<std::string> drawn;  // what OpenGL drew for the instruments
  int32_t strokes;
};

// One frame of the program with the instruments' strokes kept as a save keeps them, and its SVG;
// the focus stepped on that many times (F) first.
Lesson drawLesson(const Drawing& drawing, int focusSteps = 0) {
  EXPECT_EQ(addDrawingCurves(drawing), AddResult::Added);
  for (int k = 0; k < focusSteps; ++k) stepCurveFocus(false);
  fakePlatform::setPointer(500, 499);  // scene (500, 100)
  frameInstrumentsStep = [] {
    recordingGl::reset();  // the curve pass before is not the instruments'
    stepInstruments();
  };
  SceneStrokes strokes;
  captureStrokes(&strokes);
  drawFrame();
  captureStrokes(nullptr);
  frameInstrumentsStep = nullptr;
  EXPECT_TRUE(strokes.complete());
  std::vector<Curve> records;
  for (int32_t i = 0; i < curveCount; ++i) records.push_back(*curves[i]);
  Lesson lesson;
  lesson.svg = writeSvg(records.data(), static_cast<int32_t>(records.size()), {500.0f, 100.0f, 0.0f}, &strokes);
  lesson.drawn = drawnPrimitives();
  lesson.strokes = strokes.strokeCount();
  return lesson;
}

class SvgLesson : public ::testing::Test {
 protected:
  void SetUp() override {
    resetEditorState();
    resetCurveFocus();
  }
  void TearDown() override {
    frameInstrumentsStep = nullptr;
    resetCurveFocus();
    resetEditorState();
  }
};

const DrawingCurve cubic{Bezier, true, {100, 100, 200, 300, 400, 300, 500, 100}, {}};

std::vector<float> degreeTwenty() {
  std::vector<float> points;
  for (int k = 0; k <= 20; ++k) {
    const float f = static_cast<float>(k);
    points.insert(points.end(), {100.0f + 30.0f * f, 100.0f + 200.0f * static_cast<float>(k % 2)});
  }
  return points;
}

TEST_F(SvgLesson, EveryInstrumentIsInAGroupOfItsOwnHoldingWhatOpenGlDrew) {
  struct Case {
    const char* what;
    Drawing drawing;
    bool construction, curvature, inset, presentation;
    int focusSteps;
    std::vector<std::string> groups;  // id:class, in order
  };
  const Case cases[] = {
      {"T on a finished cubic", {{cubic}}, true, false, false, false, 0,
       {"curves:curves", "control-polygon:construction", "level-1:construction", "level-2:construction",
        "dots:construction", "point-at-t:construction"}},
      {"T on a Bezier curve being built: its polygon is the editor's guide, not drawn again",
       {{{Bezier, false, {100, 100, 300, 400}, {}}}}, true, false, false, false, 0,
       {"curves:curves", "guides:guides", "level-1:construction", "dots:construction", "point-at-t:construction"}},
      {"T on a finished curve of degree 20: the split polygons", {{{Bezier, true, degreeTwenty(), {}}}}, true, false,
       false, false, 0,
       {"curves:curves", "control-polygon:construction", "split-polygons:construction", "dots:construction",
        "point-at-t:construction"}},
      {"T on a finished Ferguson curve", {{{Ferguson, true, {100, 100, 300, 200, 500, 100}, {100, 0, 50, 80, 100, -40}}}},
       true, false, false, false, 0,
       {"curves:curves", "control-polygon:construction", "tangent-vectors:construction", "vector-at-t:construction",
        "point-at-t:construction"}},
      {"T on a Ferguson curve being built: its preview segment", {{{Ferguson, false, {100, 100, 300, 200}, {100, 0}}}},
       true, false, false, false, 0,
       {"curves:curves", "guides:guides", "control-polygon:construction", "vector-at-t:construction",
        "point-at-t:construction"}},
      {"C: the tangent, the normal and the circle", {{cubic}}, false, true, false, false, 0,
       {"curves:curves", "tangent:curvature", "normal:curvature", "circle:curvature"}},
      {"B: the weights on the control points and the inset", {{cubic}}, false, false, true, false, 0,
       {"curves:curves", "weights:basis", "inset:basis"}},
      {"B on a Ferguson segment", {{{Ferguson, true, {100, 100, 300, 200}, {100, 0, 50, 80}}}}, false, false, true,
       false, 0, {"curves:curves", "weights:basis", "inset:basis"}},
      {"F, T, C and B in presentation mode on the second of two curves",
       {{cubic, {Bezier, true, {150, 400, 350, 550, 600, 420}, {}}}}, true, true, true, true, 2,
       {"curves:curves", "control-polygon:construction", "level-1:construction", "dots:construction",
        "point-at-t:construction", "tangent:curvature", "normal:curvature", "circle:curvature", "focus:focus",
        "weights:basis", "inset:basis"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetEditorState();
    resetCurveFocus();
    instrumentState.construction = c.construction;
    instrumentState.curvature = c.curvature;
    instrumentState.inset = c.inset;
    instrumentState.presentation = c.presentation;
    const Lesson lesson = drawLesson(c.drawing, c.focusSteps);
    const std::vector<SvgGroup> groups = svgGroups(lesson.svg);
    std::vector<std::string> named;
    std::vector<std::string> written;
    for (const SvgGroup& g : groups) {
      named.push_back(g.id + ":" + g.kind);
      if (g.kind == "curves" || g.kind == "guides") {
        EXPECT_EQ(g.width, "") << g.id;
        continue;
      }
      // Presentation mode doubles the lines of the lesson; the curves stay as they are drawn.
      EXPECT_EQ(g.width, c.presentation ? "2" : "") << g.id;
      written.insert(written.end(), g.primitives.begin(), g.primitives.end());
    }
    EXPECT_EQ(named, c.groups);
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, lesson.drawn);
    EXPECT_GT(lesson.drawn.size(), 0u);
  }
}

TEST_F(SvgLesson, TheLevelsAndThePointAtTLieWhereDeCasteljauPutsThem) {
  instrumentState.construction = true;
  instrumentState.t = 0.25;
  const Lesson lesson = drawLesson({{cubic}});
  // The levels at t = 1/4, each point (1 - t) a + t b of the level before; in the picture (x + 1, 600 - y).
  std::vector<std::pair<double, double>> level = {{100, 100}, {200, 300}, {400, 300}, {500, 100}};
  std::vector<std::vector<std::pair<double, double>>> expected;
  while (level.size() > 1) {
    for (std::size_t k = 0; k + 1 < level.size(); ++k)
      level[k] = {0.75 * level[k].first + 0.25 * level[k + 1].first, 0.75 * level[k].second + 0.25 * level[k + 1].second};
    level.pop_back();
    std::vector<std::pair<double, double>> shown;
    for (const auto& p : level) shown.push_back({p.first + 1.0, 600.0 - p.second});
    expected.push_back(shown);
  }
  const std::vector<SvgGroup> groups = svgGroups(lesson.svg);
  auto group = [&groups](const std::string& id) {
    for (const SvgGroup& g : groups)
      if (g.id == id) return g;
    return SvgGroup{};
  };
  auto expectNear = [](const std::vector<std::pair<double, double>>& got, const std::vector<std::pair<double, double>>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_NEAR(got[k].first, want[k].first, 1e-4) << k;
      EXPECT_NEAR(got[k].second, want[k].second, 1e-4) << k;
    }
  };
  ASSERT_EQ(group("level-1").paths.size(), 1u);
  expectNear(group("level-1").paths[0], expected[0]);
  ASSERT_EQ(group("level-2").paths.size(), 1u);
  expectNear(group("level-2").paths[0], expected[1]);
  // A dot on each of the 4 control points and on each point of levels 1 and 2, centred on it.
  const SvgGroup dots = group("dots");
  ASSERT_EQ(dots.paths.size(), 4u + 3u + 2u);
  std::vector<std::pair<double, double>> centres;
  for (const auto& quad : dots.paths) centres.push_back({(quad[0].first + quad[2].first) / 2, (quad[0].second + quad[2].second) / 2});
  std::vector<std::pair<double, double>> wanted = {{101, 500}, {201, 300}, {401, 300}, {501, 500}};
  wanted.insert(wanted.end(), expected[0].begin(), expected[0].end());
  wanted.insert(wanted.end(), expected[1].begin(), expected[1].end());
  expectNear(centres, wanted);
  // The square round the curve's point at t: four sides of 8 round the last level's point.
  const SvgGroup mark = group("point-at-t");
  ASSERT_EQ(mark.paths.size(), 4u);
  double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
  for (const auto& side : mark.paths)
    for (const auto& p : side) {
      left = std::fmin(left, p.first);
      right = std::fmax(right, p.first);
      top = std::fmin(top, p.second);
      bottom = std::fmax(bottom, p.second);
    }
  EXPECT_NEAR((left + right) / 2, expected[2][0].first, 1e-3);
  EXPECT_NEAR((top + bottom) / 2, expected[2][0].second, 1e-3);
  EXPECT_NEAR(right - left, 8.0, 1e-4);
}

TEST_F(SvgLesson, WithEveryInstrumentOffThePictureIsTheCurvesAloneByteForByte) {
  struct Case {
    const char* what;
    Drawing drawing;
  };
  const Case cases[] = {
      {"finished curves", {{cubic, {Ferguson, true, {100, 100, 300, 200}, {100, 0, 50, 80}}}}},
      {"a curve being built", {{cubic, {Bezier, false, {100, 100, 300, 400}, {}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetEditorState();
    const Lesson lesson = drawLesson(c.drawing);
    EXPECT_EQ(lesson.strokes, 0);
    EXPECT_EQ(lesson.svg, writeSvg({500.0f, 100.0f, 0.0f}));
  }
  // Finished curves alone: no group but the one every picture has always had.
  resetEditorState();
  EXPECT_EQ(drawLesson(cases[0].drawing).svg.find("<g id="), std::string::npos);
}

}  // namespace
