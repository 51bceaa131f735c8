// Ending the program: Escape returns the wParam of the last message dispatched before it, a close
// request returns the quit code 0; either way the window goes.
#include "tests/e2e/scenario.h"

namespace e2e {
namespace {

class Ending : public Scenario {
 protected:
  void expectExit(const WindowInfo& window, int expectedCode) {
    int code = -1;
    ASSERT_TRUE(session->waitForExit(code)) << "the program did not end" << windowList();
    EXPECT_EQ(code, expectedCode);
    EXPECT_TRUE(session->waitForWindowGone(window.id));
  }
};

TEST_F(Ending, EscapeReturnsTheCharacterMessageOfTheEscapeKey) {
  WindowInfo window;
  ASSERT_NO_FATAL_FAILURE(startWindowed(largeScreen, window));
  expectCrosshairFollows(window, 200, 200);
  // The key-down is translated into WM_CHAR 27; that is the last message dispatched before the
  // frame that sees the key, so its wParam, the Escape character, is the exit code.
  session->holdKey("Escape", [&] { return !session->running(); });
  ASSERT_NO_FATAL_FAILURE(expectExit(window, 27));
}

TEST_F(Ending, EscapeThenAMoveReturnsTheMoveMessagesButtonAndKeyFlags) {
  WindowInfo window;
  ASSERT_NO_FATAL_FAILURE(startWindowed(largeScreen, window));
  expectCrosshairFollows(window, 200, 200);
  // All three buttons and both modifiers held (with no curves none of them changes anything), then
  // Escape and a move at once: the move's message is the last before the frame that sees Escape,
  // and its value holds MK_LBUTTON 1, MK_RBUTTON 2, MK_SHIFT 4, MK_CONTROL 8 and MK_MBUTTON 0x10.
  const char* modifiers[] = {"Shift_L", "Control_L"};
  for (const char* k : modifiers) session->pressKey(k, true);
  for (unsigned button : {1u, 2u, 3u}) session->pressButton(button, true);
  ASSERT_NO_FATAL_FAILURE(frameSeesInput(window));
  session->pressKeyThenMove("Escape", 210, 210);
  int code = -1;
  const bool ended = session->waitForExit(code);
  for (unsigned button : {1u, 2u, 3u}) session->pressButton(button, false);
  for (const char* k : modifiers) session->pressKey(k, false);
  session->pressKey("Escape", false);
  ASSERT_TRUE(ended) << "the program did not end" << windowList();
  EXPECT_EQ(code, 0x1F);
}

TEST_F(Ending, AltF4ReturnsTheQuitCode) {
  WindowInfo window;
  ASSERT_NO_FATAL_FAILURE(startWindowed(largeScreen, window));
  expectCrosshairFollows(window, 200, 200);
  session->holdKeys({"Alt_L", "F4"}, [&] { return !session->running(); });
  ASSERT_NO_FATAL_FAILURE(expectExit(window, 0));
}

TEST_F(Ending, TheCloseBoxReturnsTheQuitCode) {
  WindowInfo window;
  ASSERT_NO_FATAL_FAILURE(startWindowed(largeScreen, window));
  expectCrosshairFollows(window, 200, 200);
  // What a window manager sends when its close box is clicked.
  session->requestClose(window.id);
  ASSERT_NO_FATAL_FAILURE(expectExit(window, 0));
}

TEST_F(Ending, CloseRequestInFullScreenReturnsTheQuitCode) {
  ASSERT_NO_FATAL_FAILURE(start(exactScreen));
  WindowInfo window;
  ASSERT_NO_FATAL_FAILURE(answerAndWaitForWindow("space", window));
  expectCrosshairFollows(window, 200, 200);
  session->holdKeys({"Alt_L", "F4"}, [&] { return !session->running(); });
  ASSERT_NO_FATAL_FAILURE(expectExit(window, 0));
}

}  // namespace
}  // namespace e2e
