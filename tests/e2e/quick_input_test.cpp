// Quick taps: a key or button pressed and released with no pause between, so both reach the
// program before any frame, still acts once, as a slow press does.
#include "tests/e2e/scenario.h"

namespace e2e {
namespace {

class QuickInput : public Scenario {
 protected:
  // Down and up at once: XTest delivers both before the program's next frame can run.
  void tapButtonAtOnce(unsigned button) const {
    session->pressButton(button, true);
    session->pressButton(button, false);
  }
  void tapKeyAtOnce(const char* keysymName) const {
    session->pressKey(keysymName, true);
    session->pressKey(keysymName, false);
  }
};

TEST_F(QuickInput, ATapOfSpaceAndAQuickClickBeginACurveAndPlaceItsPoint) {
  WindowInfo w;
  ASSERT_NO_FATAL_FAILURE(startWindowed(exactScreen, w));
  ASSERT_NO_FATAL_FAILURE(movePointerAmidCurves(w, 200, 300));
  tapKeyAtOnce("space");
  frameSeesInput(w);
  tapButtonAtOnce(1);
  frameSeesInput(w);

  // The point at the click, and the polygon's blue line from it to the point that follows the pointer.
  ASSERT_NO_FATAL_FAILURE(movePointerAmidCurves(w, 400, 300));
  EXPECT_TRUE(colourNear(w, 300, 599 - 300, isBlue)) << "no blue line from the clicked point to the pointer";

  // A quick right click finishes the curve: the blue guide goes, a white line stays.
  tapButtonAtOnce(3);
  frameSeesInput(w);
  ASSERT_NO_FATAL_FAILURE(movePointerAmidCurves(w, 500, 450));
  EXPECT_FALSE(colourNear(w, 300, 599 - 300, isBlue)) << "the curve was not finished";
  EXPECT_TRUE(colourNear(w, 300, 599 - 300, isWhite)) << "the finished curve is not drawn";
}

}  // namespace
}  // namespace e2e
