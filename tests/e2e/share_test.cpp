// Keeping a drawing on the real programs: Backspace takes back a click; S writes the drawing, the SVG
// and the PNG of the frame into --save-dir; the program started again with the drawing file draws the
// same picture, and with a lesson saved (T on at t = 0.25) the same picture, readout and all.
#include <zlib.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "tests/e2e/scenario.h"
#include "tests/support/png_rows.h"

namespace e2e {
namespace {

struct Point {
  double x, y;  // scene units, y upwards
};

Point bezierAt(std::vector<Point> p, double t) {
  for (size_t n = p.size(); n > 1; --n)
    for (size_t k = 0; k + 1 < n; ++k) p[k] = {p[k].x + (p[k + 1].x - p[k].x) * t, p[k].y + (p[k + 1].y - p[k].y) * t};
  return p[0];
}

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

// The 800 x 600 RGB rows of the program's PNG (IHDR, then one or more IDAT), top down.
bool decodePng(const std::string& png, std::vector<uint8_t>& rgb) {
  if (png.size() < 33 || bigEndian(png, 16) != 800 || bigEndian(png, 20) != 600) return false;
  std::string idat;
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length = bigEndian(png, at);
    if (png.compare(at + 4, 4, "IDAT") == 0) idat += png.substr(at + 8, length);
    at += 12 + length;
  }
  std::vector<uint8_t> raw(600 * 2401);
  uLongf size = static_cast<uLongf>(raw.size());
  if (uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(idat.data()), static_cast<uLong>(idat.size())) != Z_OK ||
      size != raw.size())
    return false;
  return unfilterPngRows(raw, 800, 600, rgb);
}

class Share : public Scenario {
 protected:
  void pointerAt(const WindowInfo& w, Point p) {
    movePointerAmidCurves(w, static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(599 - p.y)));
  }
  void click(const WindowInfo& w, Point p, unsigned button = 1) {
    clickAt(w, button, static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(599 - p.y)));
  }

  // The folder as the program under test names it: Wine sees the Unix root as drive Z:.
  static std::string programPath(const std::string& path) { return testingExe() ? "Z:" + path : path; }

  // Starts the program saving into a folder of the scenario's own, with the window's focus.
  void startSaving(const std::string& folder, WindowInfo& w) {
    ASSERT_TRUE(session->startDisplay(largeScreen)) << session->lastError();
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ProgramFolder program = builtProgram();
    program.arguments = {"--save-dir", programPath(folder)};
    ASSERT_TRUE(session->launch(program)) << session->lastError();
    WindowInfo question;
    ASSERT_TRUE(session->waitForWindow(questionCaption, question)) << windowList();
    ASSERT_NO_FATAL_FAILURE(answerAndWaitForWindow("n", w));
  }

  // The whole client area but the status line's frame rate (its first ten cells), which changes
  // from frame to frame: how many pixels differ, and where the first is.
  static int differingButFrameRate(const Snapshot& a, const Snapshot& b, std::string& first) {
    if (a.width != b.width || a.height != b.height) {
      first = "another size";
      return a.width * a.height;
    }
    int differing = 0;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) {
        if (y < 17 && x < 112) continue;
        const Rgb p = a.pixels[static_cast<size_t>(y * a.width + x)], q = b.pixels[static_cast<size_t>(y * b.width + x)];
        if (p.r == q.r && p.g == q.g && p.b == q.b) continue;
        if (differing++ == 0) first = "client pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
    return differing;
  }

  // The scene between the status line (row 0) and the bottom row (36), where the save note goes.
  Snapshot middleOfScene(const WindowInfo& w) const {
    const PixelBox b = pixelBox(w, -1, 24, 799, 583);
    return session->capture(b.x0, b.y0, b.x1 - b.x0 + 1, b.y1 - b.y0 + 1);
  }
};

TEST_F(Share, BackspaceTakesBackTheThirdClickAndTheCurveFollowsThePointerFromTwoPoints) {
  WindowInfo w;
  ASSERT_NO_FATAL_FAILURE(startWindowed(largeScreen, w));
  const Point a{150, 150}, b{300, 450}, c{650, 420}, pointer{600, 120};
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "space"));
  for (Point p : {a, b, c}) ASSERT_NO_FATAL_FAILURE(click(w, p));
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "BackSpace"));
  ASSERT_NO_FATAL_FAILURE(pointerAt(w, pointer));

  // The curve of a, b and the rubber band at the pointer; nothing of c: the control polygon runs
  // from b straight to the pointer.
  const Snapshot shot = session->capture(w.x, w.y, w.width, w.height);
  const std::vector<Point> control{a, b, pointer};
  for (double t : {0.25, 0.5, 0.75}) {
    const Point on = bezierAt(control, t);
    EXPECT_TRUE(colourNear(shot, w, on.x, on.y, isWhite)) << "no curve at t = " << t;
  }
  const Point towardsPointer{(b.x + pointer.x) / 2, (b.y + pointer.y) / 2};
  const Point towardsC{(b.x + c.x) / 2, (b.y + c.y) / 2};
  EXPECT_TRUE(colourNear(shot, w, towardsPointer.x, towardsPointer.y, isBlue));
  EXPECT_FALSE(colourNear(shot, w, towardsC.x, towardsC.y, isBlue));
  EXPECT_FALSE(colourNear(shot, w, bezierAt({a, b, c, pointer}, 0.5).x, bezierAt({a, b, c, pointer}, 0.5).y, isWhite));
}

TEST_F(Share, SWritesTheThreeFilesAndTheDrawingOpensAgainAsTheSamePicture) {
  ASSERT_TRUE(session->startDisplay(largeScreen)) << session->lastError();
  // In the scenario's fresh work folder, which starting the display has made.
  const std::string saved = session->workDir() + "/saved";
  ASSERT_EQ(mkdir(saved.c_str(), 0755), 0);
  ProgramFolder program = builtProgram();
  program.arguments = {"--save-dir", programPath(saved)};
  ASSERT_TRUE(session->launch(program)) << session->lastError();
  WindowInfo question, w;
  ASSERT_TRUE(session->waitForWindow(questionCaption, question)) << windowList();
  ASSERT_NO_FATAL_FAILURE(answerAndWaitForWindow("n", w));

  const std::vector<Point> cubic{{120, 100}, {250, 500}, {520, 480}, {700, 140}};
  const Point rest{400, 60};
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "space"));
  for (size_t k = 0; k + 1 < cubic.size(); ++k) ASSERT_NO_FATAL_FAILURE(click(w, cubic[k]));
  ASSERT_NO_FATAL_FAILURE(click(w, cubic.back(), 3));
  ASSERT_NO_FATAL_FAILURE(pointerAt(w, rest));
  const Snapshot before = middleOfScene(w);
  const Snapshot whole = session->capture(w.x, w.y, w.width, w.height);

  session->pressKey("s", true);
  const std::string stem = saved + "/splinora-001";
  const bool written = waitUntil([&] { return exists(stem + ".png") && exists(stem + ".svg") && exists(stem + ".splinora"); },
                                 effectTimeout);
  session->pressKey("s", false);
  ASSERT_TRUE(written) << "no files in " << saved;
  // The note: the bottom row lit, where no curve goes.
  EXPECT_TRUE(waitUntil([&] { return litPixels(w, 0, 9, 300, 23) > 40; }, effectTimeout));

  EXPECT_EQ(readFile(stem + ".splinora"), "splinora drawing 1\nbezier finished 120 100 250 500 520 480 700 140\n");
  const std::string svg = readFile(stem + ".svg");
  EXPECT_NE(svg.find("<path stroke=\"#ffffff\" d=\"M 121 500 C 251 100 521 120 701 460\"/>"), std::string::npos) << svg;

  // The PNG is the frame as shown: below the status line (whose frame rate changes), pixel for pixel.
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(decodePng(readFile(stem + ".png"), rgb));
  int differing = 0;
  for (int y = 20; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const Rgb shown = whole.at(w.x + x, w.y + y);
      const uint8_t* p = &rgb[(static_cast<size_t>(y) * 800 + x) * 3];
      differing += (std::abs(shown.r - p[0]) > 8 || std::abs(shown.g - p[1]) > 8 || std::abs(shown.b - p[2]) > 8) ? 1 : 0;
    }
  EXPECT_EQ(differing, 0);

  ASSERT_TRUE(session->holdKey("Escape", [&] { return !session->running(); })) << "Escape did not end the program";

  // Started again with the file: the same picture, the pointer where it was.
  ProgramFolder again = builtProgram();
  again.arguments = {programPath(stem + ".splinora")};
  ASSERT_TRUE(session->launch(again)) << session->lastError();
  ASSERT_TRUE(session->waitForWindow(questionCaption, question)) << windowList();
  ASSERT_NO_FATAL_FAILURE(answerAndWaitForWindow("n", w));
  ASSERT_NO_FATAL_FAILURE(pointerAt(w, rest));
  const bool same = waitUntil([&] { return samePixels(middleOfScene(w), before); }, effectTimeout);
  EXPECT_TRUE(same) << "the reopened drawing differs";
}

TEST_F(Share, ALessonSavedWithTAtAQuarterOpensAgainAsThePictureItWas) {
  WindowInfo w;
  const std::string saved = session->workDir() + "/saved";
  ASSERT_NO_FATAL_FAILURE(startSaving(saved, w));
  const std::vector<Point> cubic{{120, 100}, {250, 500}, {520, 480}, {700, 140}};
  const Point rest{400, 60};
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "space"));
  for (size_t k = 0; k + 1 < cubic.size(); ++k) ASSERT_NO_FATAL_FAILURE(click(w, cubic[k]));
  ASSERT_NO_FATAL_FAILURE(click(w, cubic.back(), 3));
  ASSERT_NO_FATAL_FAILURE(pointerAt(w, rest));
  // T, then t from 0.5 down to 0.25: the construction there, and the readout on the bottom rows.
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "t"));
  for (int k = 0; k < 5; ++k) ASSERT_NO_FATAL_FAILURE(tapKey(w, "Left"));
  const Point onCurve = bezierAt(cubic, 0.6);
  const Snapshot before = session->capture(w.x, w.y, w.width, w.height);
  ASSERT_TRUE(colourNear(before, w, onCurve.x, onCurve.y, isWhite)) << "the curve";
  ASSERT_GT(litPixels(before, w, 0, 0, 100, 40), 40) << "the readout";

  session->pressKey("s", true);
  const std::string stem = saved + "/splinora-001";
  const bool written = waitUntil([&] { return exists(stem + ".png") && exists(stem + ".svg") && exists(stem + ".splinora"); },
                                 effectTimeout);
  session->pressKey("s", false);
  ASSERT_TRUE(written) << "no files in " << saved;
  EXPECT_EQ(readFile(stem + ".splinora"),
            "splinora drawing 2\nbezier finished 120 100 250 500 520 480 700 140\nlesson t 0.25 construction\n");
  ASSERT_TRUE(session->holdKey("Escape", [&] { return !session->running(); })) << "Escape did not end the program";

  // Started again with the file, the pointer where it was: the same picture, readout and construction
  // included, but for the frame rate.
  ProgramFolder again = builtProgram();
  again.arguments = {programPath(stem + ".splinora")};
  ASSERT_TRUE(session->launch(again)) << session->lastError();
  WindowInfo question;
  ASSERT_TRUE(session->waitForWindow(questionCaption, question)) << windowList();
  ASSERT_NO_FATAL_FAILURE(answerAndWaitForWindow("n", w));
  ASSERT_NO_FATAL_FAILURE(pointerAt(w, rest));
  std::string first;
  int differing = 0;
  const bool same = waitUntil(
      [&] { return (differing = differingButFrameRate(session->capture(w.x, w.y, w.width, w.height), before, first)) == 0; },
      effectTimeout);
  EXPECT_TRUE(same) << differing << " pixels differ, the first at " << first;
}

}  // namespace
}  // namespace e2e
