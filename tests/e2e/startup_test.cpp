// Start-up scenarios: the question, the window or full screen, the crosshair that follows the pointer,
// and the refused display change with its boxes.
#include "tests/e2e/scenario.h"

namespace e2e {
namespace {

class Startup : public Scenario {};

TEST_F(Startup, NoGivesAWindowWithAnExactClientAreaAndACrosshairThatFollowsThePointer) {
  WindowInfo window;
  ASSERT_NO_FATAL_FAILURE(startWindowed(largeScreen, window));
  EXPECT_EQ(window.width, 800);
  EXPECT_EQ(window.height, 600);
  expectWindowedClientPlace(window);

  expectCrosshairFollows(window, 300, 250);
  expectCrosshairFollows(window, 640, 480);
  // The old position is cleared: nothing is left of the first crosshair.
  const int oldX = window.x + 301, oldY = window.y + 250;
  const Snapshot old = session->capture(oldX - 6, oldY - 6, 13, 13);
  for (int y = old.top; y < old.top + old.height; ++y)
    for (int x = old.left; x < old.left + old.width; ++x) ASSERT_TRUE(isBlack(old.at(x, y))) << x << ", " << y;
}

TEST_F(Startup, YesOnAnExactDisplayCoversItWithABorderlessWindow) {
  ASSERT_NO_FATAL_FAILURE(start(exactScreen));
  WindowInfo window;
  ASSERT_NO_FATAL_FAILURE(answerAndWaitForWindow("space", window));
  EXPECT_EQ(window.x, 0);
  EXPECT_EQ(window.y, 0);
  EXPECT_EQ(window.width, 800);
  EXPECT_EQ(window.height, 600);
  // Full screen: pointer pixels and scene units coincide.
  expectCrosshairFollows(window, 400, 300);
  expectCrosshairFollows(window, 120, 500);
}

// On a display that refuses 800 x 600 x 16 the reason comes first, then the offer of a window.
class RefusedDisplayChange : public Scenario {
 protected:
  void reachTheOffer() {
    ASSERT_NO_FATAL_FAILURE(start(largeScreen));
    ASSERT_TRUE(session->answerBox(questionCaption, "space")) << session->lastError() << windowList();
    ASSERT_TRUE(session->answerBox("Chyba pri inicializacii grafickeho rezimu", "space"))
        << session->lastError() << windowList();
    WindowInfo offer;
    ASSERT_TRUE(session->waitForWindow("Chyba", offer)) << windowList();
    EXPECT_FALSE(session->hasWindow(windowTitle)) << windowList();
  }
};

TEST_F(RefusedDisplayChange, YesGoesOnInAWindow) {
  ASSERT_NO_FATAL_FAILURE(reachTheOffer());
  ASSERT_TRUE(session->answerBox("Chyba", "space")) << session->lastError();
  WindowInfo window;
  ASSERT_TRUE(session->waitForWindow(windowTitle, window)) << windowList();
  EXPECT_EQ(window.width, 800);
  EXPECT_EQ(window.height, 600);
  expectWindowedClientPlace(window);
  expectCrosshairFollows(window, 350, 260);
}

TEST_F(RefusedDisplayChange, NoEndsTheProgramWithoutAWindow) {
  ASSERT_NO_FATAL_FAILURE(reachTheOffer());
  ASSERT_TRUE(session->answerBox("Chyba", "n")) << session->lastError();
  WindowInfo closing;
  ASSERT_TRUE(session->waitForWindow(errorCaption, closing)) << windowList();
  ASSERT_TRUE(session->answerBox(errorCaption, "space")) << session->lastError();
  int code = -1;
  ASSERT_TRUE(session->waitForExit(code)) << windowList();
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(session->hasWindow(windowTitle));
}

}  // namespace
}  // namespace e2e
