// The program's life over a scripted shell: the start-up question, rendering only on an empty
// queue, Escape, F1, minimising, quick taps and the exit code.
#include <gtest/gtest.h>

#include <string>

#include "app/main_loop.h"
#include "app/shell.h"
#include "editor/curve.h"
#include "tests/support/editor_state.h"
#include "tests/support/fake_shell.h"
#include "tests/support/font_folder.h"

namespace {

size_t framesDrawn() { return recordingGl::callsOf(GlOp::Clear).size(); }

class MainLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    resetEditorState();
    fakeShell::reset();
  }
  void TearDown() override { resetEditorState(); }
  FontFolder folder{"splinora-main-loop-test"};
};

TEST_F(MainLoop, TheAnswerToTheQuestionChoosesTheFirstMode) {
  for (const int answer : {mb::IdYes, mb::IdNo}) {
    resetEditorState();
    fakeShell::reset();
    fakePlatform::queueAnswer(answer);
    fakeShell::queueQuit();

    EXPECT_EQ(runProgram(), 0);

    const ShownMessageBox& question = fakePlatform::shownBoxes().at(0);
    EXPECT_EQ(question.text, "Would You Like To Run In Fullscreen Mode?");
    EXPECT_EQ(question.caption, "Start FullScreen?");
    EXPECT_EQ(question.flags, 0x24u);
    EXPECT_EQ(question.owner, MessageBoxOwner::None);
    EXPECT_EQ(fakeShell::lastOpenWasFullscreen(), answer == mb::IdYes);
    EXPECT_EQ(fakeShell::count("changeMode"), answer == mb::IdYes ? 1 : 0);
  }
}

TEST_F(MainLoop, FramesAreDrawnOnlyOnceTheQueueIsEmptyAndAQuitEndsWithItsCode) {
  fakePlatform::queueAnswer(mb::IdNo);
  fakeShell::queueHandled();
  fakeShell::queueHandled();
  fakeShell::queueQuit(0);

  EXPECT_EQ(runProgram(), 0);
  EXPECT_EQ(framesDrawn(), 0u);  // the queue never emptied before the quit
  EXPECT_FALSE(fakeShell::windowOpen());
  EXPECT_EQ(fakeShell::count("unregister"), 1);
}

TEST_F(MainLoop, EscapeRendersTheFrameWithoutPresentingItAndEndsWithTheLastEventsCode) {
  fakePlatform::queueAnswer(mb::IdNo);
  fakeShell::queueHandled([] { setKeyState(vk::Space, true); }, 0x20);  // acted on in the last frame
  fakeShell::queueHandled([] { setKeyState(vk::Escape, true); }, 27);

  EXPECT_EQ(runProgram(), 27);
  EXPECT_EQ(framesDrawn(), 1u);
  EXPECT_EQ(fakeShell::count("present"), 0);
  EXPECT_EQ(keys.down[vk::Space], 0);  // the command ran in the frame that was not shown
  EXPECT_FALSE(fakeShell::windowOpen());
}

TEST_F(MainLoop, F1SwitchesTheModeAndEmptiesTheCurveSetButKeepsTheNewCurveType) {
  fakePlatform::queueAnswer(mb::IdNo);
  fakeShell::queueHandled([] {
    setKeyState(vk::Two, true);
    setKeyState(vk::Space, true);
  });
  fakeShell::queue({ShellEvent::QueueEmpty, 0, {}});  // one frame: the curve is begun
  fakeShell::queueHandled([] { setKeyState(vk::F1, true); });
  fakeShell::queue({ShellEvent::QueueEmpty, 0, {}});
  fakeShell::queueQuit();

  EXPECT_EQ(runProgram(), 0);
  EXPECT_EQ(fakeShell::count("open"), 2);
  EXPECT_TRUE(fakeShell::lastOpenWasFullscreen());
  EXPECT_TRUE(fullscreen);
  EXPECT_EQ(curveCount, 0);
  EXPECT_EQ(newCurveType, Ferguson);
  EXPECT_EQ(keys.down[vk::F1], 0);
}

TEST_F(MainLoop, EscapeAndF1TogetherSwitchOnceMoreThenEnd) {
  fakePlatform::queueAnswer(mb::IdNo);
  fakeShell::queueHandled(
      [] {
        setKeyState(vk::Escape, true);
        setKeyState(vk::F1, true);
      },
      27);

  EXPECT_EQ(runProgram(), 27);
  EXPECT_EQ(fakeShell::count("open"), 2);
  EXPECT_EQ(fakeShell::count("destroyWindow"), 2);
  EXPECT_FALSE(fakeShell::windowOpen());
}

TEST_F(MainLoop, AFailedSwitchEndsWithZeroAndNoExitSteps) {
  fakePlatform::queueAnswer(mb::IdNo);
  fakeShell::script().openFailure = WindowFailure::Window;
  fakeShell::script().failOpeningOnCall = 2;
  fakeShell::queueHandled([] { setKeyState(vk::F1, true); }, 0x70);

  EXPECT_EQ(runProgram(), 0);
  EXPECT_EQ(fakeShell::count("open"), 2);
  // The switch's teardown and the failed opening's own; no third from the exit steps.
  EXPECT_EQ(fakeShell::count("unregister"), 2);
}

TEST_F(MainLoop, AFailedStartEndsWithZeroBeforeAnyEvent) {
  fakePlatform::queueAnswer(mb::IdNo);
  fakeShell::script().registers = false;
  fakeShell::queueHandled([] { FAIL() << "no event is taken after a failed start"; });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(MainLoop, AMinimisedWindowIsPresentedButNotRendered) {
  fakePlatform::queueAnswer(mb::IdNo);
  ASSERT_TRUE(startProgram());
  active = false;
  EXPECT_EQ(runFramePass(), PassResult::Continue);
  EXPECT_EQ(runFramePass(), PassResult::Continue);
  EXPECT_EQ(framesDrawn(), 0u);
  EXPECT_EQ(fakeShell::count("present"), 2);
  active = true;
  EXPECT_EQ(runFramePass(), PassResult::Continue);
  EXPECT_EQ(framesDrawn(), 1u);
  endProgram();
}

TEST_F(MainLoop, ATapWhoseDownAndUpCameBeforeAnyFrameStillActsOnce) {
  fakePlatform::queueAnswer(mb::IdNo);
  ASSERT_TRUE(startProgram());
  setKeyState(vk::Space, true);
  setKeyState(vk::Space, false);
  ASSERT_EQ(runFramePass(), PassResult::Continue);
  ASSERT_EQ(curveCount, 1);

  // A quick click: one point, however many frames follow.
  fakePlatform::setPointer(100, 200);
  setKeyState(vk::LeftButton, true);
  setKeyState(vk::LeftButton, false);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(runFramePass(), PassResult::Continue);
  ASSERT_NE(curves[0], nullptr);
  EXPECT_EQ(curves[0]->pointCount, 1);
  EXPECT_EQ(keys.down[vk::LeftButton], 0);

  // A tap of Escape ends the program as a held one does.
  setKeyState(vk::Escape, true);
  setKeyState(vk::Escape, false);
  EXPECT_EQ(runFramePass(), PassResult::Ended);
  EXPECT_EQ(keys.down[vk::Escape], 0);
  endProgram();
}

// The browser's order: the events come while the frame is presented, after it was drawn. A tap
// that comes then must still reach the next frame, and a click place its point once.
TEST_F(MainLoop, ATapDeliveredWhileTheFrameIsPresentedActsInTheNextFrame) {
  fakePlatform::queueAnswer(mb::IdNo);
  ASSERT_TRUE(startProgram());
  fakeShell::duringPresent([] {
    setKeyState(vk::Space, true);
    setKeyState(vk::Space, false);
  });
  ASSERT_EQ(runFramePass(), PassResult::Continue);
  EXPECT_EQ(curveCount, 0);
  ASSERT_EQ(runFramePass(), PassResult::Continue);
  ASSERT_EQ(curveCount, 1);

  fakePlatform::setPointer(100, 200);
  fakeShell::duringPresent([] {
    setKeyState(vk::LeftButton, true);
    setKeyState(vk::LeftButton, false);
  });
  for (int i = 0; i < 4; ++i) ASSERT_EQ(runFramePass(), PassResult::Continue);
  ASSERT_NE(curves[0], nullptr);
  EXPECT_EQ(curves[0]->pointCount, 1);

  // Escape tapped then ends the program in the pass after, without presenting that pass's frame.
  fakeShell::duringPresent([] {
    setKeyState(vk::Escape, true);
    setKeyState(vk::Escape, false);
  });
  const int presentsBefore = fakeShell::count("present");
  ASSERT_EQ(runFramePass(), PassResult::Continue);
  EXPECT_EQ(runFramePass(), PassResult::Ended);
  EXPECT_EQ(fakeShell::count("present"), presentsBefore + 1);
  endProgram();
}

}  // namespace
