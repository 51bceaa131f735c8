// The instruments at t with real keys on the real programs: a cubic drawn by clicks, T shows the
// de Casteljau levels where they must be and the readout reads t, the point, the curvature and the
// radius in plain numbers, Right five times moves them to t = 0.75, T again gives back the picture
// from before T; a curve whose first two points coincide reads where its tangent comes from. With SPLINORA_WALKTHROUGH_DIR set, the instruments' pictures of
// docs/first-curves.md (tools/make-walkthrough.sh), each checked before it is kept.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>
#include <string>
#include <vector>

#include "tests/e2e/scenario.h"

namespace e2e {
namespace {

// Scene points (y upwards), as the program stores them; the pointer is placed at (x, 599 - y).
struct Point {
  double x, y;
};

Point lerp(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// The de Casteljau levels at t, level 0 the control points themselves.
std::vector<std::vector<Point>> levelsAt(const std::vector<Point>& control, double t) {
  std::vector<std::vector<Point>> levels{control};
  while (levels.back().size() > 1) {
    const std::vector<Point>& last = levels.back();
    std::vector<Point> next;
    for (size_t i = 0; i + 1 < last.size(); ++i) next.push_back(lerp(last[i], last[i + 1], t));
    levels.push_back(next);
  }
  return levels;
}

// The level colours on black: level 0 blue, then green, yellow, magenta and cyan.
bool isGreen(Rgb c) { return c.g >= 200 && c.r <= 60 && c.b <= 60; }
bool isYellow(Rgb c) { return c.r >= 200 && c.g >= 200 && c.b <= 60; }
bool isPink(Rgb c) { return c.r >= 230 && c.g >= 110 && c.g <= 170 && c.b >= 160 && c.b <= 220; }

// The glyphs of the font the program draws with (data/font.bmp beside it): 16 x 16 cells of 16 x 16
// texels, grey levels with row 0 at the top of the picture.
struct FontGlyphs {
  std::vector<int> grey;  // 256 x 256
  bool load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto word = [&](size_t at) {
      return static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
    };
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || word(18) != 256 || word(22) != 256) return false;
    const size_t offset = word(10);
    if (bytes.size() < offset + 256 * 768) return false;
    grey.assign(256 * 256, 0);
    for (int y = 0; y < 256; ++y)  // rows bottom first
      for (int x = 0; x < 256; ++x) grey[static_cast<size_t>(y * 256 + x)] = bytes[offset + (255 - y) * 768u + x * 3u + 2];
    return true;
  }
  // Texel (i, j) of the glyph the program prints for a character of glyph set 1.
  int texel(char c, int i, int j) const {
    const int cell = static_cast<unsigned char>(c) + 96;
    return grey[static_cast<size_t>((cell / 16 * 16 + j) * 256 + cell % 16 * 16 + i)];
  }
};

class InstrumentsBase : public Scenario {
 protected:
  Snapshot picture(const WindowInfo& w) const { return session->capture(w.x, w.y, w.width, w.height); }

  bool drawnIn(const Snapshot& shot, const WindowInfo& w, Point p, bool (*colour)(Rgb)) const {
    return colourNear(shot, w, p.x, p.y, colour);
  }

  void pointerAt(const WindowInfo& w, Point p) {
    movePointerAmidCurves(w, static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(599 - p.y)));
  }
  void click(const WindowInfo& w, Point p, unsigned button = 1) {
    clickAt(w, button, static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(599 - p.y)));
  }

  // A finished Bezier curve: space, a click on every control point but the last, the right button there.
  void drawBezier(const WindowInfo& w, const std::vector<Point>& control) {
    ASSERT_NO_FATAL_FAILURE(tapKey(w, "space"));
    for (size_t k = 0; k + 1 < control.size(); ++k) ASSERT_NO_FATAL_FAILURE(click(w, control[k]));
    ASSERT_NO_FATAL_FAILURE(click(w, control.back(), 3));
  }

  // The white square round the point at t: three of its four corners lit (the curve crosses one side).
  bool squareAt(const Snapshot& shot, const WindowInfo& w, Point p) const {
    int corners = 0;
    for (Point corner : {Point{p.x - 4, p.y - 4}, Point{p.x + 4, p.y - 4}, Point{p.x + 4, p.y + 4},
                         Point{p.x - 4, p.y + 4}})
      corners += drawnIn(shot, w, corner, isWhite) ? 1 : 0;
    return corners >= 3;
  }

  // The readout's first line, text row 35: "t =" in its first three columns.
  static bool readoutShown(const Snapshot& shot, const WindowInfo& w) { return litPixels(shot, w, 0, 25, 33, 39) > 20; }

  // A text row as printed, glyph by glyph: each cell is matched against every glyph of the font, as
  // drawn over black with the glyph before it reaching five pixels into the cell; trailing spaces
  // are dropped. Needs the 800 x 600 client, where a texel is a pixel. Given a layout, the cells it
  // has blank are not read (strokes may pass there) and are taken as spaces. At `scale` 2 the text
  // is read at twice the size: a texel two by two pixels, the cells 22 pixels apart, the text's top
  // on the row above `row`.
  std::string readRow(const Snapshot& shot, const WindowInfo& w, int row, const std::string& layout = "",
                      int scale = 1) const {
    std::string text;
    char before = ' ';
    const int top = w.y + 16 * (row - scale + 1);
    for (int column = 0; column < 72 / scale; ++column) {
      if (!layout.empty() && (static_cast<size_t>(column) >= layout.size() || layout[static_cast<size_t>(column)] == ' ')) {
        text += ' ';
        before = ' ';
        continue;
      }
      char best = '?';
      long bestScore = -1;
      for (char c = ' '; c < 127; ++c) {
        long score = 0;
        for (int j = 0; j < 16; ++j)
          for (int i = 0; i < 11; ++i) {
            const double g = glyphs.texel(c, i, j) / 255.0;
            const double p = i < 5 ? glyphs.texel(before, i + 11, j) / 255.0 : 0.0;
            const long expected = std::lround(255 * (g + p * (1 - g)));
            for (int dj = 0; dj < scale; ++dj)
              for (int di = 0; di < scale; ++di) {
                const long seen = shot.at(w.x + 11 * scale * column + 1 + scale * i + di, top + scale * j + dj).r;
                score += (seen - expected) * (seen - expected);
              }
          }
        if (bestScore < 0 || score < bestScore) {
          bestScore = score;
          best = c;
        }
      }
      text += best;
      before = best;
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  // The text a row shows with these pieces at their columns.
  static std::string rowOf(const std::vector<std::pair<int, std::string>>& pieces) {
    std::string text;
    for (const auto& piece : pieces) {
      text.resize(static_cast<size_t>(piece.first), ' ');
      text += piece.second;
    }
    return text;
  }

  void loadGlyphs(const WindowInfo& w) {
    ASSERT_EQ(w.width, 800);
    ASSERT_EQ(w.height, 600);
    ASSERT_TRUE(glyphs.load(builtProgram().dir + "/data/font.bmp")) << "the program's font";
  }

  FontGlyphs glyphs;

  // Every pixel of the scene below the status line, whose frame rate changes from frame to frame.
  static bool sameScene(const Snapshot& a, const Snapshot& b, const WindowInfo& w, std::string& where) {
    const PixelBox box = pixelBox(w, -1, 0, 799, 583);
    for (int y = box.y0; y <= box.y1; ++y)
      for (int x = box.x0; x <= box.x1; ++x) {
        const Rgb p = a.at(x, y), q = b.at(x, y);
        if (p.r != q.r || p.g != q.g || p.b != q.b) {
          where = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
          return false;
        }
      }
    return true;
  }
};

class Instruments : public InstrumentsBase {};

// A cubic below the help screen's first row and above the readout row.
const std::vector<Point> cubic{{100, 149}, {180, 399}, {450, 419}, {560, 149}};
const Point parked{700, 499};  // the pointer, away from every line

TEST_F(Instruments, TShowsTheLevelsRightMovesThemAndTAgainGivesThePictureBack) {
  WindowInfo w;
  ASSERT_NO_FATAL_FAILURE(startWindowed(largeScreen, w));
  ASSERT_NO_FATAL_FAILURE(drawBezier(w, cubic));
  ASSERT_NO_FATAL_FAILURE(pointerAt(w, parked));
  const Snapshot before = picture(w);
  ASSERT_TRUE(drawnIn(before, w, levelsAt(cubic, 0.5)[3][0], isWhite)) << "the finished cubic";
  ASSERT_FALSE(drawnIn(before, w, lerp(cubic[0], cubic[1], 0.5), isBlue)) << "a finished curve has no polygon";

  // T: at t = 0.5 the polygon in blue, level 1 in green, level 2 in yellow, the square round B(t).
  // Looked at 0.4 of the way along a line: at t = 0.5 its middle is the next level's point, whose
  // dot is in that level's colour, and the steps of t never put a point there.
  const auto levelsShown = [&](const Snapshot& shot, double t) {
    const std::vector<std::vector<Point>> l = levelsAt(cubic, t);
    return drawnIn(shot, w, lerp(cubic[0], cubic[1], 0.4), isBlue) &&
           drawnIn(shot, w, lerp(cubic[2], cubic[3], 0.4), isBlue) &&
           drawnIn(shot, w, lerp(l[1][0], l[1][1], 0.4), isGreen) &&
           drawnIn(shot, w, lerp(l[1][1], l[1][2], 0.4), isGreen) &&
           drawnIn(shot, w, lerp(l[2][0], l[2][1], 0.25), isYellow) && squareAt(shot, w, l[3][0]);
  };
  ASSERT_NO_FATAL_FAILURE(loadGlyphs(w));
  Snapshot shot;
  ASSERT_TRUE(session->holdKey("t", [&] {
    shot = picture(w);
    return levelsShown(shot, 0.5);
  })) << "no construction at t = 0.5";
  EXPECT_TRUE(readoutShown(shot, w)) << "the readout line";
  EXPECT_EQ(readRow(shot, w, 35).substr(0, 8), "t = 0.50");

  // Right five times: t = 0.75, the levels move with it.
  for (int k = 0; k < 5; ++k) ASSERT_NO_FATAL_FAILURE(tapKey(w, "Right"));
  ASSERT_TRUE(waitUntil(
      [&] {
        shot = picture(w);
        return levelsShown(shot, 0.75);
      },
      effectTimeout))
      << "no construction at t = 0.75";
  const std::vector<std::vector<Point>> old = levelsAt(cubic, 0.5);
  EXPECT_FALSE(drawnIn(shot, w, lerp(old[1][0], old[1][1], 0.5), isGreen)) << "level 1 stayed at t = 0.5";
  EXPECT_FALSE(drawnIn(shot, w, lerp(old[2][0], old[2][1], 0.25), isYellow)) << "level 2 stayed at t = 0.5";
  EXPECT_FALSE(squareAt(shot, w, old[3][0])) << "the square stayed at t = 0.5";
  // At t = 0.75 the cubic is at (452.96875, 298.0625), its curvature -0.0039012 (radius 256.33).
  EXPECT_EQ(readRow(shot, w, 35), rowOf({{0, "t = 0.75"}, {12, "x = 453.0"}, {28, "y = 298.1"}}));
  EXPECT_EQ(readRow(shot, w, 36), rowOf({{0, "curvature = -0.003901"}, {29, "r = 256.3"}}));

  // T again: the scene is pixel for pixel what it was before T.
  std::string where;
  ASSERT_TRUE(session->holdKey("t", [&] {
    shot = picture(w);
    return sameScene(shot, before, w, where);
  })) << "the picture after T again differs from before T at " << where;
}

// A cubic whose first two points coincide (two clicks on one spot) leaves its first point along the
// second derivative, in a cusp; at t = 0 the readout says so, and its text stays clear of the
// tangent and the normal drawn through its rows.
TEST_F(Instruments, TheReadoutSaysWhereTheTangentComesFromWhereTheVelocityVanishes) {
  WindowInfo w;
  ASSERT_NO_FATAL_FAILURE(startWindowed(largeScreen, w));
  ASSERT_NO_FATAL_FAILURE(loadGlyphs(w));
  const std::vector<Point> cusp{{300, 30}, {300, 30}, {500, 330}, {700, 130}};
  ASSERT_NO_FATAL_FAILURE(drawBezier(w, cusp));
  ASSERT_NO_FATAL_FAILURE(pointerAt(w, parked));
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "c"));
  for (int k = 0; k < 10; ++k) ASSERT_NO_FATAL_FAILURE(tapKey(w, "Left"));
  const std::string point = rowOf({{0, "t = 0.00"}, {12, "x = 300.0"}, {28, "y = 30.0"},
                                   {44, "tangent from 2nd derivative"}});
  const std::string curvature = rowOf({{0, "curvature = unbounded"}, {29, "r = 0"}});
  Snapshot shot;
  ASSERT_TRUE(waitUntil(
      [&] {
        shot = picture(w);
        return readRow(shot, w, 35, point) == point;
      },
      effectTimeout))
      << "the point row reads \"" << readRow(shot, w, 35, point) << "\"";
  EXPECT_EQ(readRow(shot, w, 36, curvature), curvature);
  // The tangent runs from (300, 30) along (1, 1.5) in red: drawn above the rows, nothing of it in them.
  const Point along = {300 + 60 * 2 / std::sqrt(13.0) * 0.75, 30 + 60 * 3 / std::sqrt(13.0) * 0.75};
  EXPECT_TRUE(drawnIn(shot, w, along, isRed)) << "the tangent from the second derivative";
  // The normal runs down through "r = 0"; every cell of the text is grey, the font's white on black.
  for (const auto& [row, text] : {std::pair<int, std::string>{35, point}, {36, curvature}})
    for (size_t column = 0; column < text.size(); ++column) {
      if (text[column] == ' ') continue;
      int coloured = 0;
      for (int j = 0; j < 16; ++j)
        for (int i = 1; i <= 11; ++i) {
          const Rgb c = shot.at(w.x + 11 * static_cast<int>(column) + i, w.y + 16 * row + j);
          coloured += c.r != c.g || c.g != c.b ? 1 : 0;
        }
      EXPECT_EQ(coloured, 0) << "a stroke crosses \"" << text[column] << "\" at row " << row << ", column " << column;
    }
}

// The pictures of the instruments' section of docs/first-curves.md.
class InstrumentsWalkthrough : public InstrumentsBase {
 protected:
  struct Sight {
    const char* what;
    bool holds;
  };

  void SetUp() override {
    const char* dir = std::getenv("SPLINORA_WALKTHROUGH_DIR");
    if (dir == nullptr || *dir == '\0')
      GTEST_SKIP() << "makes the walkthrough's pictures only when SPLINORA_WALKTHROUGH_DIR names their folder "
                      "(tools/make-walkthrough.sh)";
    pictureDir = dir;
    Scenario::SetUp();
  }
  void TearDown() override {
    if (session) Scenario::TearDown();
  }

  static bool allHold(const std::vector<Sight>& sights) {
    for (const Sight& s : sights)
      if (!s.holds) return false;
    return true;
  }

  // Saves a picture as <name>.ppm only when every sight holds; otherwise the scenario fails there.
  void keep(const Snapshot& shot, const std::string& name, const std::vector<Sight>& sights) const {
    for (const Sight& s : sights)
      if (!s.holds) ADD_FAILURE() << name << ": " << s.what;
    ASSERT_TRUE(allHold(sights)) << name << " is not saved";
    ASSERT_EQ(shot.width, 800);
    ASSERT_EQ(shot.height, 600);
    const std::string path = pictureDir + "/" + name + ".ppm";
    ASSERT_TRUE(shot.writePpm(path)) << "cannot write " << path;
  }

  // Waits until a picture shows every sight (the keys' effect reaches a frame), then keeps it.
  void keepWhen(const WindowInfo& w, const std::string& name,
                const std::function<std::vector<Sight>(const Snapshot&)>& sightsIn) {
    Snapshot shot;
    waitUntil(
        [&] {
          shot = picture(w);
          return allHold(sightsIn(shot));
        },
        effectTimeout);
    keep(shot, name, sightsIn(shot));
  }

  std::vector<Sight> constructionSights(const Snapshot& shot, const WindowInfo& w, const std::vector<Point>& control,
                                        double t) const {
    const std::vector<std::vector<Point>> l = levelsAt(control, t);
    return {{"the polygon", drawnIn(shot, w, lerp(control[0], control[1], 0.5), isBlue)},
            {"level 1", drawnIn(shot, w, lerp(l[1][0], l[1][1], 0.5), isGreen)},
            {"level 2", drawnIn(shot, w, lerp(l[2][0], l[2][1], 0.5), isYellow)},
            {"the square round the point", squareAt(shot, w, l.back()[0])},
            {"the readout", readoutShown(shot, w)}};
  }

  std::string pictureDir;
};

TEST_F(InstrumentsWalkthrough, ConstructionAndOsculatingCircle) {
  WindowInfo w;
  ASSERT_NO_FATAL_FAILURE(startWindowed(largeScreen, w));
  ASSERT_NO_FATAL_FAILURE(drawBezier(w, cubic));
  ASSERT_NO_FATAL_FAILURE(pointerAt(w, parked));

  // The cubic's construction at t = 0.25 (T, then Left five times) and at 0.75 (Right ten times).
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "t"));
  for (int k = 0; k < 5; ++k) ASSERT_NO_FATAL_FAILURE(tapKey(w, "Left"));
  ASSERT_NO_FATAL_FAILURE(keepWhen(w, "11-construction-cubic-t025",
                                   [&](const Snapshot& s) { return constructionSights(s, w, cubic, 0.25); }));
  for (int k = 0; k < 10; ++k) ASSERT_NO_FATAL_FAILURE(tapKey(w, "Right"));
  ASSERT_NO_FATAL_FAILURE(keepWhen(w, "12-construction-cubic-t075",
                                   [&](const Snapshot& s) { return constructionSights(s, w, cubic, 0.75); }));

  // The osculating circle alone: T off, C on, at t = 0.5 (Left five times), where the cubic bends
  // round a centre below its top. The centre and radius from the derivatives, worked out here.
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "t"));
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "c"));
  for (int k = 0; k < 5; ++k) ASSERT_NO_FATAL_FAILURE(tapKey(w, "Left"));
  const std::vector<std::vector<Point>> half = levelsAt(cubic, 0.5);
  const Point top = half[3][0];
  const Point v = {3 * (half[2][1].x - half[2][0].x), 3 * (half[2][1].y - half[2][0].y)};
  const Point a = {3 * (half[1][2].x - 2 * half[1][1].x + half[1][0].x) * 2,
                   3 * (half[1][2].y - 2 * half[1][1].y + half[1][0].y) * 2};
  const double speed = std::hypot(v.x, v.y);
  const double curvature = (v.x * a.y - v.y * a.x) / (speed * speed * speed);
  const Point normal = {-v.y / speed, v.x / speed};
  const Point centre = {top.x + normal.x / curvature, top.y + normal.y / curvature};
  const double radius = 1 / std::fabs(curvature);
  const Point tangentEnd = {top.x + 40 * v.x / speed, top.y + 40 * v.y / speed};
  ASSERT_NO_FATAL_FAILURE(keepWhen(w, "15-osculating-circle", [&](const Snapshot& s) -> std::vector<Sight> {
    return {{"the tangent in red", drawnIn(s, w, lerp(top, tangentEnd, 0.75), isRed)},
            {"the circle left of its centre", drawnIn(s, w, {centre.x - radius, centre.y}, isPink)},
            {"the circle right of its centre", drawnIn(s, w, {centre.x + radius, centre.y}, isPink)},
            {"no construction", !drawnIn(s, w, lerp(cubic[0], cubic[1], 0.5), isBlue)},
            {"the readout", readoutShown(s, w)}};
  }));
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "c"));

  // A curve of degree 10 next to it: K, then eleven control points in a wave.
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "k"));
  std::vector<Point> wave;
  for (int k = 0; k <= 10; ++k) wave.push_back({60.0 + 66 * k, k % 2 == 0 ? 120.0 + 8 * k : 460.0 - 10 * k});
  ASSERT_NO_FATAL_FAILURE(drawBezier(w, wave));
  ASSERT_NO_FATAL_FAILURE(pointerAt(w, {770, 520}));
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "t"));
  for (int k = 0; k < 5; ++k) ASSERT_NO_FATAL_FAILURE(tapKey(w, "Left"));
  ASSERT_NO_FATAL_FAILURE(keepWhen(w, "13-construction-degree10-t025",
                                   [&](const Snapshot& s) { return constructionSights(s, w, wave, 0.25); }));
  for (int k = 0; k < 10; ++k) ASSERT_NO_FATAL_FAILURE(tapKey(w, "Right"));
  ASSERT_NO_FATAL_FAILURE(keepWhen(w, "14-construction-degree10-t075",
                                   [&](const Snapshot& s) { return constructionSights(s, w, wave, 0.75); }));

  // The second help screen while I is held.
  Snapshot help;
  ASSERT_TRUE(session->holdKey("i", [&] {
    help = picture(w);
    return helpShown(help, w);
  })) << "no instruments' help screen";
  ASSERT_NO_FATAL_FAILURE(keep(help, "16-instruments-help",
                               {{"the help screen", helpShown(help, w)},
                                {"its last line", litPixels(help, w, 220, 297, 517, 311) > 100},
                                {"the construction under it", drawnIn(help, w, lerp(wave[0], wave[1], 0.5), isBlue)}}));
}

// The pictures of the lesson's section of docs/first-curves.md: a cubic and a curve of degree 6,
// the second focused with its construction at t = 0.25, then its basis functions, then in
// presentation mode.
// X splits the cubic at t into the two halves of its construction, R raises the second half's degree.
TEST_F(InstrumentsWalkthrough, SplitAtTAndTheDegreeRaised) {
  WindowInfo w;
  ASSERT_NO_FATAL_FAILURE(startWindowed(largeScreen, w));
  ASSERT_NO_FATAL_FAILURE(loadGlyphs(w));
  const std::vector<Point> arch{{100, 150}, {220, 480}, {520, 500}, {680, 160}};
  ASSERT_NO_FATAL_FAILURE(drawBezier(w, arch));
  ASSERT_NO_FATAL_FAILURE(pointerAt(w, {300, 560}));
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "t"));
  for (int k = 0; k < 2; ++k) ASSERT_NO_FATAL_FAILURE(tapKey(w, "Left"));  // t = 0.40
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "x"));
  // The halves' polygons: the first and the last points of the levels at t = 0.4.
  const std::vector<std::vector<Point>> l = levelsAt(arch, 0.4);
  const std::vector<Point> first{l[0][0], l[1][0], l[2][0], l[3][0]};
  const std::vector<Point> second{l[3][0], l[2][1], l[1][2], l[0][3]};
  const std::string noteRow(60, 'x');
  ASSERT_NO_FATAL_FAILURE(keepWhen(w, "22-lesson-split", [&](const Snapshot& s) -> std::vector<Sight> {
    return {{"the first half's polygon", drawnIn(s, w, lerp(first[1], first[2], 0.5), isBlue)},
            {"the second half's polygon", drawnIn(s, w, lerp(second[1], second[2], 0.5), isBlue)},
            {"the note", readRow(s, w, 36, noteRow) == "Split at t = 0.40 into two curves of degree 3"}};
  }));
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "r"));
  // Point i of the raised polygon lies i/4 of the way from point i back to point i - 1.
  std::vector<Point> raised{second[0]};
  for (int i = 1; i <= 3; ++i) raised.push_back(lerp(second[static_cast<size_t>(i)], second[static_cast<size_t>(i - 1)], i / 4.0));
  raised.push_back(second[3]);
  ASSERT_NO_FATAL_FAILURE(keepWhen(w, "23-lesson-degree-raised", [&](const Snapshot& s) -> std::vector<Sight> {
    return {{"the raised polygon's new side", drawnIn(s, w, lerp(raised[2], raised[3], 0.5), isBlue)},
            {"the first half unchanged", drawnIn(s, w, lerp(first[1], first[2], 0.5), isBlue)},
            {"the note", readRow(s, w, 36, noteRow) == "Degree raised to 4, the same curve"}};
  }));
}

TEST_F(InstrumentsWalkthrough, ALessonOnOneCurve) {
  WindowInfo w;
  ASSERT_NO_FATAL_FAILURE(startWindowed(largeScreen, w));
  ASSERT_NO_FATAL_FAILURE(loadGlyphs(w));
  const std::vector<Point> first{{40, 259}, {80, 479}, {220, 499}, {280, 259}};
  std::vector<Point> sixth;
  for (int k = 0; k <= 6; ++k) sixth.push_back({320.0 + 72 * k, k % 2 == 0 ? 259.0 + 10 * k : 529.0 - 12 * k});
  ASSERT_NO_FATAL_FAILURE(drawBezier(w, first));
  ASSERT_NO_FATAL_FAILURE(drawBezier(w, sixth));
  ASSERT_NO_FATAL_FAILURE(pointerAt(w, {300, 560}));
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "f"));
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "f"));
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "t"));
  for (int k = 0; k < 5; ++k) ASSERT_NO_FATAL_FAILURE(tapKey(w, "Left"));
  const auto focusSights = [&](const Snapshot& s) -> std::vector<Sight> {
    const std::vector<std::vector<Point>> l = levelsAt(sixth, 0.25);
    const std::vector<std::vector<Point>> other = levelsAt(first, 0.25);
    return {{"level 1 of the focused curve", drawnIn(s, w, lerp(l[1][0], l[1][1], 0.4), isGreen)},
            {"no construction on the other", !drawnIn(s, w, lerp(other[1][0], other[1][1], 0.4), isGreen)},
            {"the focused curve named", readRow(s, w, 34, std::string(40, 'x')) == "curve 2 of 2, Bezier of degree 6"}};
  };
  ASSERT_NO_FATAL_FAILURE(keepWhen(w, "19-lesson-focus", focusSights));
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "b"));
  const auto insetSights = [&](const Snapshot& s) {
    std::vector<Sight> sights = focusSights(s);
    sights.push_back({"the inset's caption",
                      readRow(s, w, 24, std::string(53, ' ') + std::string(16, 'x')) == std::string(53, ' ') + "Bernstein, n = 6"});
    return sights;
  };
  ASSERT_NO_FATAL_FAILURE(keepWhen(w, "20-lesson-basis-functions", insetSights));
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "l"));
  // Presentation mode: the text twice the size, the inset above it with its frame two pixels wide at
  // its left side and its caption over it.
  ASSERT_NO_FATAL_FAILURE(keepWhen(w, "21-lesson-presentation", [&](const Snapshot& s) {
    const std::vector<std::vector<Point>> l = levelsAt(sixth, 0.25);
    std::vector<Sight> sights = {
        {"level 1 of the focused curve", drawnIn(s, w, lerp(l[1][0], l[1][1], 0.4), isGreen)},
        {"t twice the size", readRow(s, w, 26, std::string(8, 'x'), 2) == "t = 0.25"},
        {"the focused curve named twice the size",
         readRow(s, w, 24, std::string(32, 'x'), 2) == "curve 2 of 2, Bezier of degree 6"},
        {"the inset's caption above it",
         readRow(s, w, 10, std::string(20, ' ') + std::string(16, 'x'), 2) == std::string(20, ' ') + "Bernstein, n = 6"}};
    int grey = 0;
    for (int x = 566; x <= 580; ++x) {
      const Rgb c = s.at(w.x + x + 1, w.y + 599 - 360);
      grey += c.r == c.g && c.g == c.b && c.r >= 100 && c.r <= 160 ? 1 : 0;
    }
    sights.push_back({"the inset's frame two pixels wide", grey >= 2});
    return sights;
  }));
}

// A lesson on one of two curves: F focuses the first, T draws its construction alone and the
// readout begins with it; F again, the second alone; F a third time, every curve again. B shows the
// basis functions' inset, B again gives the picture back.
class Lesson : public InstrumentsBase {
 protected:
  const std::vector<Point> left{{60, 259}, {120, 499}, {280, 519}, {340, 259}};
  const std::vector<Point> right{{420, 259}, {480, 499}, {640, 519}, {740, 259}};

  // Level 1 of a cubic at t = 0.5, in green, where its first segment runs (away from the dot of
  // level 2 at its middle), and the square round the point.
  bool constructionOn(const Snapshot& shot, const WindowInfo& w, const std::vector<Point>& c) const {
    const std::vector<std::vector<Point>> l = levelsAt(c, 0.5);
    return drawnIn(shot, w, lerp(l[1][0], l[1][1], 0.4), isGreen) && squareAt(shot, w, l[3][0]);
  }
  // The words on the row above the readout, read only where they stand (strokes may pass elsewhere).
  std::string focusWords(const Snapshot& shot, const WindowInfo& w) const {
    return readRow(shot, w, 34, std::string(40, 'x'));
  }
  // The height of the lit pixels in a band of the scene, from the highest lit row to the lowest.
  static int litHeight(const Snapshot& shot, const WindowInfo& w, double left, double bottom, double right,
                       double top) {
    const PixelBox b = pixelBox(w, left, bottom, right, top);
    int first = -1, last = -1;
    for (int y = b.y0; y <= b.y1; ++y)
      for (int x = b.x0; x <= b.x1; ++x)
        if (!isBlack(shot.at(x, y))) {
          if (first < 0) first = y;
          last = y;
        }
    return first < 0 ? 0 : last - first + 1;
  }
};

bool isInsetGrey(Rgb c) { return c.r == c.g && c.g == c.b && c.r >= 100 && c.r <= 160; }

TEST_F(Lesson, FFocusesOneCurveForTheConstructionAndBShowsTheBasisFunctionsInset) {
  WindowInfo w;
  ASSERT_NO_FATAL_FAILURE(startWindowed(largeScreen, w));
  ASSERT_NO_FATAL_FAILURE(loadGlyphs(w));
  ASSERT_NO_FATAL_FAILURE(drawBezier(w, left));
  ASSERT_NO_FATAL_FAILURE(drawBezier(w, right));
  ASSERT_NO_FATAL_FAILURE(pointerAt(w, {380, 560}));
  const Snapshot before = picture(w);

  ASSERT_NO_FATAL_FAILURE(tapKey(w, "f"));
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "t"));
  Snapshot shot;
  const auto waitFor = [&](const std::function<bool(const Snapshot&)>& sight) {
    return waitUntil(
        [&] {
          shot = picture(w);
          return sight(shot);
        },
        effectTimeout);
  };
  EXPECT_TRUE(waitFor([&](const Snapshot& s) { return constructionOn(s, w, left) && !constructionOn(s, w, right); }))
      << "the construction on the first curve alone";
  EXPECT_EQ(focusWords(shot, w), "curve 1 of 2, Bezier of degree 3");

  ASSERT_NO_FATAL_FAILURE(tapKey(w, "f"));
  EXPECT_TRUE(waitFor([&](const Snapshot& s) { return constructionOn(s, w, right) && !constructionOn(s, w, left); }))
      << "the construction on the second curve alone";
  EXPECT_EQ(focusWords(shot, w), "curve 2 of 2, Bezier of degree 3");

  ASSERT_NO_FATAL_FAILURE(tapKey(w, "f"));
  EXPECT_TRUE(waitFor([&](const Snapshot& s) { return constructionOn(s, w, right) && constructionOn(s, w, left); }))
      << "every curve again";
  EXPECT_EQ(focusWords(shot, w), "") << "no words above the readout";

  // T off; B: the inset's grey frame, its caption, the line at t = 0.5 in white.
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "t"));
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "b"));
  EXPECT_TRUE(waitFor([&](const Snapshot& s) {
    return colourNear(s, w, 572, 150, isInsetGrey) && colourNear(s, w, 792, 150, isInsetGrey) &&
           colourNear(s, w, 682, 100, isWhite);
  })) << "the inset";
  std::string caption = std::string(53, ' ') + std::string(16, 'x');
  EXPECT_EQ(readRow(shot, w, 24, caption), std::string(53, ' ') + "Bernstein, n = 3");

  ASSERT_NO_FATAL_FAILURE(tapKey(w, "b"));
  std::string where;
  EXPECT_TRUE(waitFor([&](const Snapshot& s) { return sameScene(s, before, w, where); }))
      << "the picture after B again differs from before at " << where;
}

// Presentation mode for a projector: L draws the readout at twice the text size, t on a line of its
// own and the point under it, and a note long for its row in two lines at the bottom; the status
// line stays as it was.
TEST_F(Lesson, PresentationDrawsTheReadoutAndTheNotesTwiceAsTallAndLeavesTheStatusLine) {
  WindowInfo w;
  ASSERT_NO_FATAL_FAILURE(startWindowed(largeScreen, w));
  ASSERT_NO_FATAL_FAILURE(loadGlyphs(w));
  ASSERT_NO_FATAL_FAILURE(drawBezier(w, left));
  ASSERT_NO_FATAL_FAILURE(pointerAt(w, {380, 560}));
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "t"));
  Snapshot shot;
  const auto waitFor = [&](const std::function<bool(const Snapshot&)>& sight) {
    return waitUntil(
        [&] {
          shot = picture(w);
          return sight(shot);
        },
        effectTimeout);
  };
  // "t =" at its own size on row 35 (scene y 24 to 40).
  ASSERT_TRUE(waitFor([&](const Snapshot& s) { return readRow(s, w, 35, "xxxxxxxx") == "t = 0.50"; }))
      << "the readout reads \"" << readRow(shot, w, 35, "xxxxxxxx") << "\"";
  const int height = litHeight(shot, w, 0, 24, 33, 40);
  const std::string statusLayout = std::string(10, ' ') + std::string(21, 'x');
  const std::string status = std::string(10, ' ') + "Type of curve: Bezier";
  EXPECT_EQ(readRow(shot, w, 0, statusLayout), status);
  const Snapshot normal = shot;

  ASSERT_NO_FATAL_FAILURE(tapKey(w, "l"));
  const Point mid = levelsAt(left, 0.5)[3][0];
  const std::string point = rowOf({{0, "x = " + std::to_string(std::lround(mid.x)) + ".0"}});
  EXPECT_TRUE(waitFor([&](const Snapshot& s) { return readRow(s, w, 26, "xxxxxxxx", 2) == "t = 0.50"; }))
      << "t at twice the size reads \"" << readRow(shot, w, 26, "xxxxxxxx", 2) << "\"";
  EXPECT_EQ(readRow(shot, w, 28, std::string(point.size(), 'x'), 2), point);
  // The same three glyphs twice as tall (rows 25 and 26: scene y 168 to 200), and nothing left on
  // the rows of the readout at its own size.
  EXPECT_GT(height, 8);
  EXPECT_EQ(litHeight(shot, w, 0, 168, 66, 200), 2 * height);
  EXPECT_EQ(litPixels(shot, w, 0, 8, 33, 66), 0);
  // The status line as it was, pixel for pixel past the frame rate.
  EXPECT_EQ(readRow(shot, w, 0, statusLayout), status);
  const PixelBox row0 = pixelBox(w, 110, 585, 798, 599);
  int differ = 0;
  for (int y = row0.y0; y <= row0.y1; ++y)
    for (int x = row0.x0; x <= row0.x1; ++x) {
      const Rgb a = shot.at(x, y), b = normal.at(x, y);
      differ += a.r != b.r || a.g != b.g || a.b != b.b ? 1 : 0;
    }
  EXPECT_EQ(differ, 0) << "the status line changed";

  // X splits the curve; its note, too long for a row of the large cells, takes two lines at the bottom.
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "x"));
  const std::string first = "Split at t = 0.50 into two curves of";
  EXPECT_TRUE(waitFor([&](const Snapshot& s) { return readRow(s, w, 34, std::string(first.size(), 'x'), 2) == first; }))
      << "the note's first line reads \"" << readRow(shot, w, 34, std::string(first.size(), 'x'), 2) << "\"";
  EXPECT_EQ(readRow(shot, w, 36, "xxxxxxxx", 2), "degree 3");
}

}  // namespace
}  // namespace e2e
