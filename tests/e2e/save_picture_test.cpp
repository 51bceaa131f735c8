// The saved picture on the real programs: S in a window resized smaller or larger saves the 800 x 600
// scene as a window of that size shows it, status line and all; the SVG's points lie on the PNG's
// pixels; and with the construction on, the SVG holds it, each level in its group, where the PNG shows it.
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "tests/e2e/scenario.h"

namespace e2e {
namespace {

struct Point {
  double x, y;  // scene units, y upwards
};

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

uint32_t bigEndian(const std::string& s, size_t at) {
  return (uint32_t{static_cast<uint8_t>(s[at])} << 24) | (uint32_t{static_cast<uint8_t>(s[at + 1])} << 16) |
         (uint32_t{static_cast<uint8_t>(s[at + 2])} << 8) | uint32_t{static_cast<uint8_t>(s[at + 3])};
}

// An 8-bit RGB PNG read back, rows top down, whatever row filters it uses.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  Rgb at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
};

bool decodePng(const std::string& png, Picture& picture) {
  if (png.size() < 33 || png.compare(12, 4, "IHDR") != 0 || png[24] != 8 || png[25] != 2) return false;
  picture.width = static_cast<int>(bigEndian(png, 16));
  picture.height = static_cast<int>(bigEndian(png, 20));
  if (picture.width <= 0 || picture.height <= 0 || picture.width > 8192 || picture.height > 8192) return false;
  std::string idat;
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length = bigEndian(png, at);
    if (png.compare(at + 4, 4, "IDAT") == 0) idat += png.substr(at + 8, length);
    at += 12 + length;
  }
  const size_t row = static_cast<size_t>(picture.width) * 3;
  std::vector<uint8_t> raw((row + 1) * picture.height);
  uLongf size = static_cast<uLongf>(raw.size());
  if (uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(idat.data()), static_cast<uLong>(idat.size())) != Z_OK ||
      size != raw.size())
    return false;
  picture.rgb.assign(row * picture.height, 0);
  for (int y = 0; y < picture.height; ++y) {
    const uint8_t filter = raw[y * (row + 1)];
    const uint8_t* in = &raw[y * (row + 1) + 1];
    uint8_t* out = &picture.rgb[y * row];
    const uint8_t* up = y > 0 ? out - row : nullptr;
    for (size_t i = 0; i < row; ++i) {
      const int a = i >= 3 ? out[i - 3] : 0, b = up ? up[i] : 0, c = up && i >= 3 ? up[i - 3] : 0;
      int predicted = 0;
      if (filter == 1) predicted = a;
      if (filter == 2) predicted = b;
      if (filter == 3) predicted = (a + b) / 2;
      if (filter == 4) {
        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      if (filter > 4) return false;
      out[i] = static_cast<uint8_t>(in[i] + predicted);
    }
  }
  return true;
}

// The numbers of the first path of a colour, in the SVG's order.
std::vector<double> svgPathNumbers(const std::string& svg, const std::string& colour) {
  std::vector<double> numbers;
  const size_t path = svg.find("<path stroke=\"" + colour + "\" d=\"");
  if (path == std::string::npos) return numbers;
  const size_t d = svg.find("d=\"", path) + 3;
  std::istringstream in(svg.substr(d, svg.find('"', d) - d));
  std::string word;
  while (in >> word)
    if (word != "M" && word != "L" && word != "Q" && word != "C") numbers.push_back(std::stod(word));
  return numbers;
}

// The numbers of every path in the group of that id, in order.
std::vector<double> svgGroupNumbers(const std::string& svg, const std::string& id, int* paths = nullptr) {
  std::vector<double> numbers;
  const size_t group = svg.find("<g id=\"" + id + "\"");
  if (group == std::string::npos) return numbers;
  const size_t end = svg.find("</g>", group);
  int count = 0;
  for (size_t d = svg.find(" d=\"", group); d < end; d = svg.find(" d=\"", d)) {
    d += 4;
    ++count;
    std::istringstream in(svg.substr(d, svg.find('"', d) - d));
    std::string word;
    while (in >> word)
      if (word != "M" && word != "L" && word != "Z") numbers.push_back(std::stod(word));
  }
  if (paths != nullptr) *paths = count;
  return numbers;
}

bool isGreen(Rgb c) { return c.g > 200 && c.r < 60 && c.b < 60; }

Point bezierAt(std::vector<Point> p, double t) {
  for (size_t n = p.size(); n > 1; --n)
    for (size_t k = 0; k + 1 < n; ++k) p[k] = {p[k].x + (p[k + 1].x - p[k].x) * t, p[k].y + (p[k + 1].y - p[k].y) * t};
  return p[0];
}

class SavePicture : public Scenario {
 protected:
  // Starts the program saving into a folder of the scenario's own, in a window.
  void startSaving(WindowInfo& w, const LaunchOptions& options = LaunchOptions{}) {
    ASSERT_TRUE(session->startDisplay(largeScreen)) << session->lastError();
    folder = session->workDir() + "/saved";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ProgramFolder program = builtProgram();
    // Wine sees the Unix root as drive Z:.
    program.arguments = {"--save-dir", testingExe() ? "Z:" + folder : folder};
    ASSERT_TRUE(session->launch(program, options)) << session->lastError();
    WindowInfo question;
    ASSERT_TRUE(session->waitForWindow(questionCaption, question)) << windowList();
    ASSERT_NO_FATAL_FAILURE(answerAndWaitForWindow("n", w));
  }

  void click(const WindowInfo& w, Point p, unsigned button = 1) {
    clickAt(w, button, static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(599 - p.y)));
  }

  // S, held until the save's PNG is there; then the bottom row's note is waited out, so that the
  // next picture has none.
  void save(const WindowInfo& w, int number, Picture& picture, std::string* svg = nullptr) {
    char stem[32];
    std::snprintf(stem, sizeof stem, "/splinora-%03d", number);
    const std::string path = folder + stem;
    session->pressKey("s", true);
    const bool written = waitUntil([&] { return exists(path + ".png"); }, effectTimeout);
    session->pressKey("s", false);
    ASSERT_TRUE(written) << "no " << path << ".png";
    ASSERT_TRUE(waitUntil([&] { return litPixels(w, 0, 9, 300, 23) > 40; }, effectTimeout)) << "no note";
    ASSERT_TRUE(waitUntil([&] { return litPixels(w, 0, 9, 790, 23) == 0; }, effectTimeout)) << "the note stayed";
    ASSERT_TRUE(decodePng(readFile(path + ".png"), picture)) << path << ".png is no PNG of 8-bit RGB";
    if (svg != nullptr) *svg = readFile(path + ".svg");
  }

  // Resizes the program's window and waits until a frame shows the scene stretched over it: a white
  // pixel of the curve where the new size puts it, none where the old size did.
  void resize(WindowInfo& w, int width, int height, Point onCurve) {
    ASSERT_TRUE(session->resizeWindow(w.id, width, height)) << "the window stayed " << w.width << "x" << w.height;
    WindowInfo resized = w;
    resized.width = width;
    resized.height = height;
    const bool shown = waitUntil([&] { return colourNear(resized, onCurve.x, onCurve.y, isWhite); }, effectTimeout);
    ASSERT_TRUE(shown) << "no frame drawn at " << width << "x" << height;
    ASSERT_TRUE(windowById(w.id, w)) << windowList();
    ASSERT_EQ(w.width, width);
    ASSERT_EQ(w.height, height);
  }

  bool windowById(Window id, WindowInfo& found) const {
    for (const WindowInfo& info : session->topLevelWindows())
      if (info.id == id) {
        found = info;
        return true;
      }
    return false;
  }

  std::string folder;
};

// The status line's frame rate (its first ten cells, text row 0) changes from frame to frame.
bool frameRateCell(int x, int y) { return y < 17 && x < 112; }

TEST_F(SavePicture, SInAResizedWindowSavesTheSceneAtItsOwnSizeWithTheStatusLine) {
  WindowInfo w;
  ASSERT_NO_FATAL_FAILURE(startSaving(w));
  const std::vector<Point> cubic{{120, 100}, {250, 500}, {520, 480}, {700, 140}};
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "space"));
  for (size_t k = 0; k + 1 < cubic.size(); ++k) ASSERT_NO_FATAL_FAILURE(click(w, cubic[k]));
  ASSERT_NO_FATAL_FAILURE(click(w, cubic.back(), 3));
  ASSERT_NO_FATAL_FAILURE(movePointerAmidCurves(w, 400, 540));
  const Point onCurve = bezierAt(cubic, 0.3);

  Picture reference;
  ASSERT_NO_FATAL_FAILURE(save(w, 1, reference));
  ASSERT_EQ(reference.width, 800);
  ASSERT_EQ(reference.height, 600);

  struct Size {
    int width, height;
  };
  int number = 2;
  for (Size size : {Size{400, 300}, Size{1000, 700}, Size{800, 600}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    ASSERT_NO_FATAL_FAILURE(resize(w, size.width, size.height, onCurve));
    Picture picture;
    ASSERT_NO_FATAL_FAILURE(save(w, number++, picture));
    ASSERT_EQ(picture.width, 800);
    ASSERT_EQ(picture.height, 600);

    // The same picture as the 800 x 600 window's, pixel for pixel, but for the frame rate.
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) {
        if (frameRateCell(x, y)) continue;
        const Rgb a = picture.at(x, y), b = reference.at(x, y);
        if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
        if (differing++ == 0) firstX = x, firstY = y;
      }
    EXPECT_EQ(differing, 0) << "first at (" << firstX << ", " << firstY << ")";
    // Its status line is there ("Type of curve: Bezier" from cell 10), and the curve where the scene puts
    // it: scene (x, y) is pixel column x + 1, row 599 - y, within a pixel.
    int statusLit = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 112; x < 350; ++x) statusLit += isBlack(picture.at(x, y)) ? 0 : 1;
    EXPECT_GT(statusLit, 200);
    for (double t : {0.0, 0.1, 0.3, 0.5, 0.7, 0.9, 1.0}) {
      const Point p = bezierAt(cubic, t);
      const int x = static_cast<int>(std::floor(p.x + 1)), y = 599 - static_cast<int>(std::floor(p.y));
      bool white = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) white = white || isWhite(picture.at(x + dx, y + dy));
      EXPECT_TRUE(white) << "no curve near pixel (" << x << ", " << y << ") at t = " << t;
    }
  }
}

// The SVG laid over the PNG: a clicked point's corner of the guide lines is on the pixel the PNG lit
// there, and every pixel lit for a curve has its centre within half a pixel of the SVG's path (the
// rasteriser lights the pixels the line passes through). Saved in a window larger than the scene, so
// the PNG is the scene drawn again off screen.
TEST_F(SavePicture, TheSvgLiesOnThePngsPixels) {
  WindowInfo w;
  ASSERT_NO_FATAL_FAILURE(startSaving(w));
  const std::vector<Point> cubic{{120, 100}, {250, 500}, {520, 480}, {700, 140}};
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "space"));
  for (size_t k = 0; k + 1 < cubic.size(); ++k) ASSERT_NO_FATAL_FAILURE(click(w, cubic[k]));
  ASSERT_NO_FATAL_FAILURE(click(w, cubic.back(), 3));
  // Under the arch: an open curve whose guide runs right from A' to A, then up to the pointer at C.
  const Point left{300, 150}, corner{420, 150}, pointer{420, 250};
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "space"));
  for (Point p : {left, corner}) ASSERT_NO_FATAL_FAILURE(click(w, p));
  ASSERT_NO_FATAL_FAILURE(movePointerAmidCurves(w, static_cast<int>(pointer.x), static_cast<int>(599 - pointer.y)));
  ASSERT_NO_FATAL_FAILURE(resize(w, 1000, 700, bezierAt(cubic, 0.3)));

  Picture png;
  std::string svg;
  ASSERT_NO_FATAL_FAILURE(save(w, 1, png, &svg));
  ASSERT_EQ(png.width, 800);

  // The guide's corner: the row of its horizontal run and the column of its vertical one.
  int row = -1, column = -1, longest = 0;
  for (int y = 0; y < 600; ++y) {
    int run = 0;
    for (int x = 0; x < 800; ++x) run += isBlue(png.at(x, y)) ? 1 : 0;
    if (run > longest) longest = run, row = y;
  }
  longest = 0;
  for (int x = 0; x < 800; ++x) {
    int run = 0;
    for (int y = 0; y < 600; ++y) run += isBlue(png.at(x, y)) ? 1 : 0;
    if (run > longest) longest = run, column = x;
  }
  const std::vector<double> guide = svgPathNumbers(svg, "#0000ff");
  ASSERT_EQ(guide.size(), 6u) << svg;
  EXPECT_LE(std::fabs(guide[2] - (column + 0.5)), 0.5) << "corner pixel column " << column << ", SVG x " << guide[2];
  EXPECT_LE(std::fabs(guide[3] - (row + 0.5)), 0.5) << "corner pixel row " << row << ", SVG y " << guide[3];

  // The finished curve: the SVG's cubic, sampled finely, against the white pixels near it.
  const std::vector<double> n = svgPathNumbers(svg, "#ffffff");
  ASSERT_EQ(n.size(), 8u) << svg;
  const std::vector<Point> path{{n[0], n[1]}, {n[2], n[3]}, {n[4], n[5]}, {n[6], n[7]}};
  std::vector<Point> samples;
  for (int k = 0; k <= 20000; ++k) samples.push_back(bezierAt(path, k / 20000.0));
  int near = 0, off = 0;
  double worst = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      if (!isWhite(png.at(x, y))) continue;
      double nearest = 1e9, chebyshev = 1e9;
      for (const Point& p : samples) {
        const double dx = std::fabs(p.x - (x + 0.5)), dy = std::fabs(p.y - (y + 0.5));
        nearest = std::fmin(nearest, std::hypot(dx, dy));
        chebyshev = std::fmin(chebyshev, std::fmax(dx, dy));
      }
      if (nearest > 3) continue;  // the other curve, the crosshair, the text
      ++near;
      worst = std::fmax(worst, chebyshev);
      off += chebyshev > 0.5 + 1.0 / 64 ? 1 : 0;  // the rasteriser's vertices sit on a 1/256 grid
    }
  EXPECT_GT(near, 600);
  EXPECT_EQ(off, 0) << "of " << near << " curve pixels; the worst centre is " << worst << " from the path";
  std::cout << near << " curve pixels, the worst centre " << worst << " from the SVG's path; the corner at pixel ("
            << column << ", " << row << "), in the SVG (" << guide[2] << ", " << guide[3] << ")" << std::endl;
}

// A driver without framebuffer objects (Mesa told to offer OpenGL 2.1 without either extension): the
// PNG is what the resized window shows, each of its pixels the window's pixel under its centre.
TEST_F(SavePicture, WithoutFramebuffersThePictureIsTheResizedWindowTakenToTheScenesSize) {
  LaunchOptions options;
  options.environment = {{"MESA_GL_VERSION_OVERRIDE", "2.1"},
                         {"MESA_EXTENSION_OVERRIDE", "-GL_ARB_framebuffer_object -GL_EXT_framebuffer_object"}};
  WindowInfo w;
  ASSERT_NO_FATAL_FAILURE(startSaving(w, options));
  const std::vector<Point> cubic{{120, 100}, {250, 500}, {520, 480}, {700, 140}};
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "space"));
  for (size_t k = 0; k + 1 < cubic.size(); ++k) ASSERT_NO_FATAL_FAILURE(click(w, cubic[k]));
  ASSERT_NO_FATAL_FAILURE(click(w, cubic.back(), 3));
  ASSERT_NO_FATAL_FAILURE(movePointerAmidCurves(w, 400, 540));

  struct Size {
    int width, height;
  };
  int number = 1;
  for (Size size : {Size{400, 300}, Size{1000, 700}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    ASSERT_NO_FATAL_FAILURE(resize(w, size.width, size.height, bezierAt(cubic, 0.3)));
    const Snapshot shown = session->capture(w.x, w.y, w.width, w.height);
    Picture picture;
    ASSERT_NO_FATAL_FAILURE(save(w, number++, picture));
    ASSERT_EQ(picture.width, 800);
    ASSERT_EQ(picture.height, 600);
    int differing = 0, lit = 0;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) {
        if (frameRateCell(x, y)) continue;
        // The window's rows counted from the bottom, as OpenGL reads them.
        const int fromX = (2 * x + 1) * size.width / 1600;
        const int fromY = size.height - 1 - (2 * (599 - y) + 1) * size.height / 1200;
        const Rgb a = picture.at(x, y), b = shown.at(w.x + fromX, w.y + fromY);
        differing += a.r == b.r && a.g == b.g && a.b == b.b ? 0 : 1;
        lit += isBlack(a) ? 0 : 1;
      }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(lit, 1000);
  }
}

// T, then S: the SVG holds the construction at t = 0.5 as drawn, the first level's polyline through
// the midpoints of the control polygon in a group of its own, the dots and the square round the
// point at t in theirs; and the PNG shows the first level's green where the SVG puts it.
TEST_F(SavePicture, WithTheConstructionOnTheSvgHoldsItWhereThePngShowsIt) {
  WindowInfo w;
  ASSERT_NO_FATAL_FAILURE(startSaving(w));
  const std::vector<Point> cubic{{120, 100}, {250, 500}, {520, 480}, {700, 140}};
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "space"));
  for (size_t k = 0; k + 1 < cubic.size(); ++k) ASSERT_NO_FATAL_FAILURE(click(w, cubic[k]));
  ASSERT_NO_FATAL_FAILURE(click(w, cubic.back(), 3));
  ASSERT_NO_FATAL_FAILURE(movePointerAmidCurves(w, 400, 560));
  session->pressKey("t", true);
  const Point onLevel{(250 + 520) / 2.0, (500 + 480) / 2.0};
  const bool shown = waitUntil([&] { return colourNear(w, onLevel.x, onLevel.y, isGreen); }, effectTimeout);
  session->pressKey("t", false);
  ASSERT_TRUE(shown) << "no construction drawn";

  // The readout holds the bottom rows while T is on, so the note is not waited for: the SVG is named
  // before the PNG.
  session->pressKey("s", true);
  const bool written = waitUntil([&] { return exists(folder + "/splinora-001.png"); }, effectTimeout);
  session->pressKey("s", false);
  ASSERT_TRUE(written) << "no splinora-001.png";
  Picture png;
  ASSERT_TRUE(decodePng(readFile(folder + "/splinora-001.png"), png));
  const std::string svg = readFile(folder + "/splinora-001.svg");
  for (const char* id : {"curves", "control-polygon", "level-1", "level-2", "dots", "point-at-t"})
    EXPECT_NE(svg.find("<g id=\"" + std::string(id) + "\" class=\""), std::string::npos) << id << " in\n" << svg;

  const std::vector<double> level = svgGroupNumbers(svg, "level-1");
  ASSERT_EQ(level.size(), 6u) << svg;
  for (size_t k = 0; k < 3; ++k) {
    const Point mid{(cubic[k].x + cubic[k + 1].x) / 2, (cubic[k].y + cubic[k + 1].y) / 2};
    EXPECT_NEAR(level[2 * k], mid.x + 1, 1e-3) << k;
    EXPECT_NEAR(level[2 * k + 1], 600 - mid.y, 1e-3) << k;
  }
  int paths = 0;
  svgGroupNumbers(svg, "dots", &paths);
  EXPECT_EQ(paths, 3);  // one path of quads per level: the control points, level 1, level 2

  // Along the first level's polyline the PNG is green within a pixel, but where other strokes cross it.
  int samples = 0, green = 0;
  for (size_t k = 0; k < 2; ++k)
    for (int j = 0; j <= 200; ++j) {
      const double x = level[2 * k] + (level[2 * k + 2] - level[2 * k]) * j / 200.0;
      const double y = level[2 * k + 1] + (level[2 * k + 3] - level[2 * k + 1]) * j / 200.0;
      bool near = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          near = near || isGreen(png.at(static_cast<int>(std::floor(x)) + dx, static_cast<int>(std::floor(y)) + dy));
      ++samples;
      green += near ? 1 : 0;
    }
  EXPECT_GE(green, samples * 9 / 10) << green << " of " << samples << " samples";
}

}  // namespace
}  // namespace e2e
