// F1 destroys the window and makes it again in the other display mode, and back on the next F1.
#include "tests/e2e/scenario.h"

namespace e2e {
namespace {

class ModeSwitch : public Scenario {
 protected:
  // Holds F1 until a new program window stands, then gives it the focus. Auto-repeat is off, so one
  // hold is one key-down and one switch.
  void switchMode(const WindowInfo& before, WindowInfo& after) {
    ASSERT_TRUE(session->holdKey("F1", [&] {
      return session->findWindow(windowTitle, after) && after.id != before.id;
    })) << windowList();
    ASSERT_NO_FATAL_FAILURE(waitForFocus(after));
  }
};

TEST_F(ModeSwitch, F1GoesToFullScreenAndBack) {
  WindowInfo windowed;
  ASSERT_NO_FATAL_FAILURE(startWindowed(exactScreen, windowed));
  ASSERT_NO_FATAL_FAILURE(expectWindowedClientPlace(windowed));
  expectCrosshairFollows(windowed, 300, 300);

  WindowInfo full;
  ASSERT_NO_FATAL_FAILURE(switchMode(windowed, full));
  EXPECT_TRUE(session->waitForWindowGone(windowed.id));
  EXPECT_EQ(full.x, 0);
  EXPECT_EQ(full.y, 0);
  EXPECT_EQ(full.width, 800);
  EXPECT_EQ(full.height, 600);
  expectCrosshairFollows(full, 320, 310);

  WindowInfo again;
  ASSERT_NO_FATAL_FAILURE(switchMode(full, again));
  EXPECT_TRUE(session->waitForWindowGone(full.id));
  // The same window as at the start (here cut to the screen's height, like any window taller than
  // the screen, so the scene is drawn a little squeezed).
  EXPECT_EQ(again.x, windowed.x);
  EXPECT_EQ(again.y, windowed.y);
  EXPECT_EQ(again.width, windowed.width);
  EXPECT_EQ(again.height, windowed.height);
  expectCrosshairFollows(again, 340, 320);
  EXPECT_TRUE(session->running());
}

}  // namespace
}  // namespace e2e
