// A display whose output lists 800 x 600 beside its own size: full screen really switches the
// display to it, and the switch back to a window (F1) gives the display its own size again.
#include "tests/e2e/scenario.h"

namespace e2e {
namespace {

class ListedMode : public Scenario {
 protected:
  void expectOutputSize(int width, int height) const {
    int w = 0, h = 0;
    EXPECT_TRUE(waitUntil([&] { return session->outputSize(w, h) && w == width && h == height; }, effectTimeout))
        << "the display runs at " << w << " x " << h << ", not " << width << " x " << height;
  }
};

TEST_F(ListedMode, FullScreenSwitchesTheDisplayToItAndF1GivesItsOwnSizeBack) {
  ASSERT_TRUE(session->startDisplay(largeScreen)) << session->lastError();
  ASSERT_TRUE(session->offerDisplayMode(800, 600));
  expectOutputSize(1024, 768);
  ASSERT_TRUE(session->launch(builtProgram())) << session->lastError();
  WindowInfo full;
  ASSERT_NO_FATAL_FAILURE(answerAndWaitForWindow("space", full));
  EXPECT_EQ(full.x, 0);
  EXPECT_EQ(full.y, 0);
  EXPECT_EQ(full.width, 800);
  EXPECT_EQ(full.height, 600);
  expectOutputSize(800, 600);
  expectCrosshairFollows(full, 400, 300);

  WindowInfo windowed;
  ASSERT_TRUE(session->holdKey("F1", [&] {
    return session->findWindow(windowTitle, windowed) && windowed.id != full.id;
  })) << windowList();
  ASSERT_NO_FATAL_FAILURE(waitForFocus(windowed));
  expectOutputSize(1024, 768);
  EXPECT_EQ(windowed.width, 800);
  EXPECT_EQ(windowed.height, 600);
  expectWindowedClientPlace(windowed);
  expectCrosshairFollows(windowed, 300, 250);
}

}  // namespace
}  // namespace e2e
