// Keys and buttons stay down until their release reaches the window: across an F1 switch, and when
// a button is let go outside the window.
#include "tests/e2e/scenario.h"

namespace e2e {
namespace {

class HeldInput : public Scenario {};

TEST_F(HeldInput, HHeldThroughF1KeepsTheHelpScreenInTheNewWindow) {
  WindowInfo windowed;
  ASSERT_NO_FATAL_FAILURE(startWindowed(exactScreen, windowed));
  // Away from the help text (rows 3 to 19, up to x 720).
  ASSERT_NO_FATAL_FAILURE(expectCrosshairFollows(windowed, 760, 560));

  session->pressKey("h", true);
  const bool shownBefore = waitUntil([&] { return helpShown(windowed); }, effectTimeout);
  WindowInfo full;
  const bool switched = session->holdKey("F1", [&] {
    return session->findWindow(windowTitle, full) && full.id != windowed.id;
  });
  bool shownAfter = false;
  if (switched && session->focus(full.id)) shownAfter = waitUntil([&] { return helpShown(full); }, effectTimeout);
  session->pressKey("h", false);
  ASSERT_TRUE(shownBefore) << "no help screen while H is held";
  ASSERT_TRUE(switched) << "F1 made no new window" << windowList();
  EXPECT_TRUE(shownAfter) << "the new window lost the H that is still held";

  // The release reaches the new window and takes the help screen away.
  EXPECT_TRUE(waitUntil([&] { return helpGone(full); }, effectTimeout)) << "the help screen stayed after H";
}

TEST_F(HeldInput, ARightButtonLetGoOutsideTheWindowStaysDownAndFinishesTheNextCurve) {
  WindowInfo w;
  ASSERT_NO_FATAL_FAILURE(startWindowed(largeScreen, w));
  ASSERT_NO_FATAL_FAILURE(movePointerAmidCurves(w, 400, 300));
  // Pressed with no curves, so nothing clears it; then let go where no window of the program is.
  session->pressButton(3, true);
  ASSERT_NO_FATAL_FAILURE(frameSeesInput(w));
  session->movePointer(1000, 300);
  session->pressButton(3, false);
  ASSERT_NO_FATAL_FAILURE(movePointerAmidCurves(w, 400, 300));

  // Space begins a curve, and the button, still down for the program, finishes it at once: the
  // click that follows adds no point, so no blue guide runs from it to the pointer.
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "space"));
  ASSERT_NO_FATAL_FAILURE(clickAt(w, 1, 400, 300));
  ASSERT_NO_FATAL_FAILURE(movePointerAmidCurves(w, 560, 300));
  EXPECT_FALSE(colourNear(w, 480, 599 - 300, isBlue)) << "the new curve was left open";
}

}  // namespace
}  // namespace e2e
