// The fixture every end-to-end scenario uses: one session per test, the common start-up paths and
// the checks that several scenarios share.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <string>

#include "tests/e2e/harness.h"

namespace e2e {

constexpr ScreenMode largeScreen{1024, 768, 24};  // the 800 x 600 x 16 change fails here
constexpr ScreenMode exactScreen{800, 600, 16};   // the change succeeds here

constexpr const char* questionCaption = "Start FullScreen?";
constexpr const char* windowTitle = "Splinora";
constexpr const char* errorCaption = "ERROR";

class Scenario : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    session = std::make_unique<Session>(std::string(info->test_suite_name()) + "." + info->name());
  }

  void TearDown() override {
    if (HasFailure()) {
      session->saveEvidence("failure");
      std::cout << "evidence: " << session->workDir() << "/failure.ppm and failure-windows.txt" << std::endl;
    }
    session->stop();
  }

  // Starts the display and the program, and waits for the start-up question.
  void start(ScreenMode mode, const ProgramFolder& program = builtProgram()) {
    ASSERT_TRUE(session->startDisplay(mode)) << session->lastError();
    ASSERT_TRUE(session->launch(program)) << session->lastError();
    WindowInfo question;
    ASSERT_TRUE(session->waitForWindow(questionCaption, question)) << windowList();
  }

  // Answers the question and waits for the program's window, with the keyboard focus on it.
  void answerAndWaitForWindow(const char* key, WindowInfo& window) {
    ASSERT_TRUE(session->answerBox(questionCaption, key)) << session->lastError() << windowList();
    ASSERT_TRUE(session->waitForWindow(windowTitle, window)) << windowList();
    ASSERT_NO_FATAL_FAILURE(waitForFocus(window));
  }

  void startWindowed(ScreenMode mode, WindowInfo& window, const ProgramFolder& program = builtProgram()) {
    ASSERT_NO_FATAL_FAILURE(start(mode, program));
    ASSERT_NO_FATAL_FAILURE(answerAndWaitForWindow("n", window));
  }

  // Without a window manager the X window is the client area. The frame Wine draws around a
  // window of the windowed styles puts the client a border's width right and a caption's height
  // down from the outer corner at (0, 0); the Linux program's window has no frame of its own.
  void expectWindowedClientPlace(const WindowInfo& window) {
    if (testingExe()) {
      EXPECT_GT(window.x, 0);
      EXPECT_LE(window.x, 16);
      EXPECT_GT(window.y, window.x) << "a window of the windowed styles has a caption";
      EXPECT_LE(window.y, 48);
    } else {
      EXPECT_EQ(window.x, 0);
      EXPECT_EQ(window.y, 0);
    }
  }

  void waitForFocus(const WindowInfo& window) {
    ASSERT_TRUE(session->focus(window.id)) << "the program's window never got the keyboard focus";
  }

  // Moves the pointer and waits until the crosshair is drawn centred on the pointer's scene position
  // (x, 599 - y). The scene spans x -1..799 and y 0..600 over the whole client area, so that point
  // lies at client (x + 1, y + 1) in units of 1/800 of the width and 1/600 of the height, measured
  // from the client's top-left corner; a pixel's centre is half a pixel in from its corner.
  void expectCrosshairFollows(const WindowInfo& window, int pointerX, int pointerY) {
    session->movePointer(pointerX, pointerY);
    const double scaleX = window.width / 800.0, scaleY = window.height / 600.0;
    const double expectedX = window.x + (pointerX + 1) * scaleX - 0.5;
    const double expectedY = window.y + (pointerY + 1) * scaleY - 0.5;
    CrosshairCheck check;
    const bool seen = waitUntil(
        [&] {
          const int left = static_cast<int>(expectedX) - 20, top = static_cast<int>(expectedY) - 20;
          check = findCrosshair(session->capture(left, top, 41, 41), expectedX, expectedY, 10 * scaleX, 10 * scaleY);
          return check.found;
        },
        effectTimeout);
    EXPECT_TRUE(seen) << "pointer (" << pointerX << ", " << pointerY << "), expected the crosshair near ("
                      << expectedX << ", " << expectedY << "): " << check.describe();
  }

  // Desktop pixel (centre coordinates) that shows a scene point; the scene always fills the client
  // area, so a client area of another size stretches it.
  static double screenX(const WindowInfo& w, double sceneX) { return w.x + (sceneX + 1) * w.width / 800.0 - 0.5; }
  static double screenY(const WindowInfo& w, double sceneY) { return w.y + (600 - sceneY) * w.height / 600.0 - 0.5; }

  // Whether a pixel of the wanted colour lies within one pixel of where a scene point is drawn.
  // The forms that take a Snapshot judge a picture already taken (one that is also kept), the others
  // the screen as it is now.
  bool colourNear(const WindowInfo& w, double sceneX, double sceneY, bool (*wanted)(Rgb)) const {
    const int x = static_cast<int>(std::lround(screenX(w, sceneX)));
    const int y = static_cast<int>(std::lround(screenY(w, sceneY)));
    return colourNear(session->capture(x - 1, y - 1, 3, 3), w, sceneX, sceneY, wanted);
  }
  static bool colourNear(const Snapshot& shot, const WindowInfo& w, double sceneX, double sceneY,
                         bool (*wanted)(Rgb)) {
    const int x = static_cast<int>(std::lround(screenX(w, sceneX)));
    const int y = static_cast<int>(std::lround(screenY(w, sceneY)));
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (wanted(shot.at(x + dx, y + dy))) return true;
    return false;
  }

  // The desktop pixels whose centres lie inside a scene rectangle, corners inclusive.
  struct PixelBox {
    int x0, y0, x1, y1;
  };
  static PixelBox pixelBox(const WindowInfo& w, double left, double bottom, double right, double top) {
    return {static_cast<int>(std::ceil(screenX(w, left))), static_cast<int>(std::ceil(screenY(w, top))),
            static_cast<int>(std::floor(screenX(w, right))), static_cast<int>(std::floor(screenY(w, bottom)))};
  }

  // Pixels that are not black inside a scene rectangle.
  int litPixels(const WindowInfo& w, double left, double bottom, double right, double top) const {
    const PixelBox b = pixelBox(w, left, bottom, right, top);
    return litPixels(session->capture(b.x0, b.y0, b.x1 - b.x0 + 1, b.y1 - b.y0 + 1), w, left, bottom, right, top);
  }
  static int litPixels(const Snapshot& shot, const WindowInfo& w, double left, double bottom, double right,
                       double top) {
    const PixelBox b = pixelBox(w, left, bottom, right, top);
    int lit = 0;
    for (int y = b.y0; y <= b.y1; ++y)
      for (int x = b.x0; x <= b.x1; ++x) lit += isBlack(shot.at(x, y)) ? 0 : 1;
    return lit;
  }

  // The first help line, "Program: ...", in text row 3 from column 10; the help screen comes and
  // goes as a whole, and scenarios keep the pointer and their curves out of that row.
  bool helpShown(const WindowInfo& w) const { return litPixels(w, 110, 536, 530, 552) > 30; }
  static bool helpShown(const Snapshot& shot, const WindowInfo& w) {
    return litPixels(shot, w, 110, 536, 530, 552) > 30;
  }
  bool helpGone(const WindowInfo& w) const { return litPixels(w, 110, 536, 530, 552) == 0; }

  // Waits until a frame has seen every key and button event sent so far. Events reach the program
  // in the order sent, so once a frame shows the help screen for an H sent last, it has seen the
  // rest; then H is let go and the help screen must go again. The pointer does not move.
  void frameSeesInput(const WindowInfo& w) {
    ASSERT_TRUE(session->holdKey("h", [&] { return helpShown(w); })) << "no frame showed the help screen";
    ASSERT_TRUE(waitUntil([&] { return helpGone(w); }, effectTimeout)) << "the help screen stayed";
  }

  // A key whose effect cannot be seen: down, a frame that sees it, up.
  void tapKey(const WindowInfo& w, const char* keysymName) {
    session->pressKey(keysymName, true);
    frameSeesInput(w);
    session->pressKey(keysymName, false);
  }

  // Moves the pointer and waits until a frame has drawn the crosshair there. Guide lines drawn after
  // the crosshair may cover its centre, so only the four arm tips are looked at, and three suffice.
  void movePointerAmidCurves(const WindowInfo& w, int pointerX, int pointerY) {
    session->movePointer(pointerX, pointerY);
    const double sceneX = pointerX, sceneY = 599 - pointerY;
    const bool seen = waitUntil(
        [&] {
          int tips = colourNear(w, sceneX - 4, sceneY, isWhite) + colourNear(w, sceneX + 4, sceneY, isWhite) +
                     colourNear(w, sceneX, sceneY - 4, isWhite) + colourNear(w, sceneX, sceneY + 4, isWhite);
          return tips >= 3;
        },
        effectTimeout);
    ASSERT_TRUE(seen) << "no crosshair at pointer (" << pointerX << ", " << pointerY << ")";
  }

  // A click at a pointer position: the crosshair there first, so the frame that takes the click
  // reads that position; then the button held until a frame has seen it.
  void clickAt(const WindowInfo& w, unsigned button, int pointerX, int pointerY) {
    ASSERT_NO_FATAL_FAILURE(movePointerAmidCurves(w, pointerX, pointerY));
    session->pressButton(button, true);
    frameSeesInput(w);
    session->pressButton(button, false);
  }

  // A copy of status-line cells: columns firstColumn up to endColumn of text row 0. Each cell is 11
  // scene units wide, so in an 800-wide client the same glyph in any column gives the same pixels.
  Snapshot statusCells(const WindowInfo& w, int firstColumn, int endColumn) const {
    const int x0 = static_cast<int>(std::ceil(screenX(w, 11 * firstColumn)));
    const int x1 = static_cast<int>(std::floor(screenX(w, 11 * endColumn)));
    const int y0 = static_cast<int>(std::ceil(screenY(w, 600))), y1 = static_cast<int>(std::floor(screenY(w, 584)));
    return session->capture(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
  }

  static bool samePixels(const Snapshot& a, const Snapshot& b) {
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return false;
    for (size_t i = 0; i < a.pixels.size(); ++i)
      if (a.pixels[i].r != b.pixels[i].r || a.pixels[i].g != b.pixels[i].g || a.pixels[i].b != b.pixels[i].b)
        return false;
    return true;
  }

  std::string windowList() const {
    std::string out = "\nwindows:";
    for (const auto& w : session->topLevelWindows())
      if (!w.title.empty() && w.title != "Default IME")
        out += " \"" + w.title + "\" " + std::to_string(w.width) + "x" + std::to_string(w.height) + "+" +
               std::to_string(w.x) + "+" + std::to_string(w.y) + ";";
    return out;
  }

  std::unique_ptr<Session> session;
};

}  // namespace e2e
