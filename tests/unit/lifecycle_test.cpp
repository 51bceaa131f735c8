// Opening and closing the window over a scripted shell: the order of the steps, every failure
// message, and what each failure releases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/lifecycle.h"
#include "app/shell.h"
#include "editor/curve.h"
#include "overlay/frame_timer.h"
#include "tests/support/editor_state.h"
#include "tests/support/fake_shell.h"
#include "tests/support/font_folder.h"

namespace {

using Calls = std::vector<std::string>;

// One message box the program is expected to show. It has no owner field because expectBoxes
// demands MessageBoxOwner::None for each one.
struct Box {
  std::string text;
  std::string caption;
  unsigned flags;
};

// Compares the whole record of shown boxes, in order, so an extra, missing or swapped message
// fails the test. The index streamed after each check tells which box differed.
void expectBoxes(const std::vector<Box>& expected) {
  const std::vector<ShownMessageBox>& shown = fakePlatform::shownBoxes();
  // A wrong count returns here, before shown[i] could read past the end. It leaves only this
  // helper: the calling test carries on with its next line.
  ASSERT_EQ(shown.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(shown[i].owner, MessageBoxOwner::None) << i;
    EXPECT_EQ(shown[i].text, expected[i].text) << i;
    EXPECT_EQ(shown[i].caption, expected[i].caption) << i;
    EXPECT_EQ(shown[i].flags, expected[i].flags) << i;
  }
}

// The teardown of a windowed run. After a full-screen one, "restoreMode" stands between
// "showPointer" and "releaseCurrent", so those tests spell out their own list.
const Calls fullTeardown = {"showPointer", "releaseCurrent", "deleteContext", "releaseDC", "destroyWindow",
                            "unregister"};

// Takes head by value, so the caller's list stays unchanged and calls can be nested.
Calls concat(Calls head, const Calls& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

class Lifecycle : public ::testing::Test {
 protected:
  // Tests that loop over a table repeat both resets on each pass, since they compare the complete
  // call and box records.
  void SetUp() override {
    resetEditorState();
    fakeShell::reset();
  }
  // Built before SetUp runs and kept until the test has ended, so the font can be read whenever a
  // test opens the window.
  FontFolder folder{"splinora-lifecycle-test"};
};

TEST_F(Lifecycle, AWindowGetsItsMeasuredClientSizeTheFontAndAHiddenPointer) {
  // Differs from the requested 800 x 600 on purpose: the viewport check below then proves that the
  // measured size was used.
  fakeShell::script().clientWidth = 792;
  fakeShell::script().clientHeight = 573;
  ASSERT_TRUE(createAppWindow("Splinora", 800, 600, 16, false));

  EXPECT_EQ(fakeShell::calls(), (Calls{"register", "open", "clientSize", "hidePointer"}));
  EXPECT_FALSE(fakeShell::lastOpenWasFullscreen());
  EXPECT_FALSE(fullscreen);
  const std::vector<GlCall> viewports = recordingGl::callsOf(GlOp::Viewport);
  ASSERT_EQ(viewports.size(), 1u);
  EXPECT_EQ(viewports[0].i[2], 792);
  EXPECT_EQ(viewports[0].i[3], 573);
  EXPECT_EQ(recordingGl::callsOf(GlOp::GenLists).size(), 1u);  // the font's lists
  EXPECT_EQ(recordingGl::callsOf(GlOp::TexImage2D).size(), 1u);
  EXPECT_TRUE(fakePlatform::shownBoxes().empty());
}

TEST_F(Lifecycle, FullScreenChangesTheModeFirstAndUsesTheRequestedSize) {
  ASSERT_TRUE(createAppWindow("Splinora", 800, 600, 16, true));
  // No "clientSize" here: full screen takes the requested 800 x 600 without measuring.
  EXPECT_EQ(fakeShell::calls(), (Calls{"register", "changeMode", "open", "hidePointer"}));
  EXPECT_TRUE(fakeShell::lastOpenWasFullscreen());
  EXPECT_TRUE(fullscreen);
  EXPECT_EQ(recordingGl::callsOf(GlOp::Viewport)[0].i[2], 800);

  destroyAppWindow();
  // The record is cumulative, so the four opening steps come before those of the teardown.
  EXPECT_EQ(fakeShell::calls(), concat({"register", "changeMode", "open", "hidePointer", "showPointer",
                                        "restoreMode"},
                                       {"releaseCurrent", "deleteContext", "releaseDC", "destroyWindow",
                                        "unregister"}));
  // One hide and one show must balance, or the pointer would stay hidden or be counted as shown
  // twice.
  EXPECT_EQ(fakeShell::pointerShowCount(), 0);
}

// A result of the mode change and the explanation it earns. NotUpdated and the unlisted -7 have
// none and lead straight to the question.
struct RefusedMode {
  int32_t result;
  const char* reason;  // null: no message of its own
};

TEST_F(Lifecycle, ARefusedModeExplainsItselfThenOffersAWindow) {
  const char* caption = "Chyba pri inicializacii grafickeho rezimu";
  const Box question{"Chyba pri inicializacii grafickeho rezimu. Chcete pokracovat v okne?", "Chyba", 0x34};
  for (const RefusedMode c : {
           RefusedMode{displayChange::Restart,
                       "The computer must be restarted in order for the graphics mode to work."},
           RefusedMode{displayChange::BadFlags, "An invalid set of flags was passed in."},
           RefusedMode{displayChange::Failed, "The display driver failed the specified graphics mode."},
           RefusedMode{displayChange::BadMode, "The graphics mode is not supported."},
           RefusedMode{displayChange::NotUpdated, nullptr},
           RefusedMode{-7, nullptr},
       }) {
    for (const bool goOn : {true, false}) {
      SCOPED_TRACE(std::to_string(c.result) + (goOn ? " yes" : " no"));
      resetEditorState();
      fakeShell::reset();
      fakeShell::script().displayChangeResult = c.result;
      // Answers are queued in the order the boxes appear. Without a reason there is only the
      // question, and a queued OK would be taken as its answer.
      if (c.reason != nullptr) fakePlatform::queueAnswer(mb::IdOk);
      fakePlatform::queueAnswer(goOn ? mb::IdYes : mb::IdNo);

      EXPECT_EQ(createAppWindow("Splinora", 800, 600, 16, true), goOn);

      std::vector<Box> boxes;
      if (c.reason != nullptr) boxes.push_back({c.reason, caption, 0x10});
      boxes.push_back(question);
      if (goOn) {
        // A window of the windowed styles, with the requested size rather than a measured one.
        EXPECT_EQ(fakeShell::calls(), (Calls{"register", "changeMode", "open", "hidePointer"}));
        // Full screen was requested, but after a yes the window must open as a windowed one and
        // the flag must follow.
        EXPECT_FALSE(fakeShell::lastOpenWasFullscreen());
        EXPECT_FALSE(fullscreen);
        EXPECT_EQ(recordingGl::callsOf(GlOp::Viewport).at(0).i[2], 800);
        destroyAppWindow();
        // The display never left its old mode, so there is nothing to restore.
        EXPECT_EQ(fakeShell::count("restoreMode"), 0);
      } else {
        // A no adds a closing message: three boxes in all for a result with a reason, two for one
        // without.
        boxes.push_back({"Program se uzavrie.", "ERROR", 0x10});
        // Nothing but the registered class exists: no teardown.
        EXPECT_EQ(fakeShell::calls(), (Calls{"register", "changeMode"}));
      }
      expectBoxes(boxes);
    }
  }
}

TEST_F(Lifecycle, AClassThatCannotBeRegisteredEndsAtOnce) {
  fakeShell::script().registers = false;
  EXPECT_FALSE(createAppWindow("Splinora", 800, 600, 16, true));
  // Registration comes before the mode change, so even a full-screen request leaves the display
  // untouched, and no teardown follows.
  EXPECT_EQ(fakeShell::calls(), (Calls{"register"}));
  expectBoxes({{"Chyba pri registracii triedy okna.", "ERROR", 0x30}});
}

// released holds only the part of the teardown that varies with the step. A failed DeviceContext,
// for instance, gives register, changeMode, open, showPointer, restoreMode, destroyWindow,
// unregister.
struct OpenFailure {
  WindowFailure step;
  const char* text;
  Calls released;  // what the teardown found to release
};

TEST_F(Lifecycle, EachFailedOpeningStepReleasesWhatWasBuiltThenSaysWhy) {
  for (const OpenFailure& c : {
           // Each later step has more to give back, in reverse order of building. A failed
           // RenderingContext releases no context because none exists yet; a failed MakeCurrent
           // has one to delete.
           OpenFailure{WindowFailure::Window, "Chyba pri tvorbe okna.", {}},
           OpenFailure{WindowFailure::DeviceContext, "Nejde vytvorit GL Device Context.", {"destroyWindow"}},
           OpenFailure{WindowFailure::PixelFormatNotFound, "Nejde n\xE1jst PixelFormat.",
                       {"releaseDC", "destroyWindow"}},
           OpenFailure{WindowFailure::PixelFormatNotSet, "Nejde nastavit PixelFormat.",
                       {"releaseDC", "destroyWindow"}},
           OpenFailure{WindowFailure::RenderingContext, "Nejde vytvorit GL Rendering Context.",
                       {"releaseDC", "destroyWindow"}},
           OpenFailure{WindowFailure::MakeCurrent, "Nejde aktivovat GL Rendering Context.",
                       {"releaseCurrent", "deleteContext", "releaseDC", "destroyWindow"}},
       }) {
    SCOPED_TRACE(c.text);
    resetEditorState();
    fakeShell::reset();
    fakeShell::script().openFailure = c.step;

    EXPECT_FALSE(createAppWindow("Splinora", 800, 600, 16, true));

    // The display is restored before the message, so it shows on the restored display.
    EXPECT_EQ(fakeShell::calls(),
              concat(concat({"register", "changeMode", "open", "showPointer", "restoreMode"}, c.released),
                     {"unregister"}));
    expectBoxes({{c.text, "ERROR", 0x30}});
    EXPECT_TRUE(recordingGl::callsOf(GlOp::Viewport).empty());
  }
}

// Not a Lifecycle test, because that fixture would supply the font; the false argument makes a
// folder without it.
TEST(LifecycleFont, AMissingFontGivesTheReadersMessageThenTheInitialisationOneAndReleasesAll) {
  resetEditorState();
  fakeShell::reset();
  FontFolder folder{"splinora-lifecycle-nofont", false};

  EXPECT_FALSE(createAppWindow("Splinora", 800, 600, 16, false));

  // The font is loaded after the size is measured and before the pointer is hidden, so
  // "hidePointer" is absent although the teardown still shows the pointer.
  EXPECT_EQ(fakeShell::calls(), concat({"register", "open", "clientSize"}, fullTeardown));
  // The accented letters are single bytes. The second text is split after \xE1 because the hex
  // escape would otherwise swallow the following "c".
  expectBoxes({{"Chyba na\xE8\xEDtania obr\xE1zka.", "data/font.bmp", 0x10},
               {"Chyba pri inicializ\xE1" "cii.", "ERROR", 0x30}});
  EXPECT_FALSE(fakeShell::windowOpen());
}

TEST_F(Lifecycle, TheTeardownReportsEveryFailingReleaseAndGoesOn) {
  ASSERT_TRUE(createAppWindow("Splinora", 800, 600, 16, false));
  fakeShell::Script& s = fakeShell::script();
  // Set only after the window has opened, so the failures touch nothing but the teardown.
  s.releasesCurrentContext = s.deletesContext = s.releasesDeviceContext = s.destroysWindow = s.unregisters = false;

  destroyAppWindow();

  expectBoxes({{"DC a RC chyba.", "ERROR", 0x40},
               {"Chyba: Delete Rendering Context.", "ERROR", 0x40},
               {"Chyba: Uvolnenia Device Context.", "ERROR", 0x40},
               {"Chyba: hWnd.", "ERROR", 0x40},
               {"Nejde odregistrovat okno.", "ERROR", 0x40}});
  EXPECT_FALSE(fakeShell::windowOpen());
}

TEST_F(Lifecycle, ASecondTeardownReleasesNothingTwiceButShowsThePointerAndUnregistersAgain) {
  ASSERT_TRUE(createAppWindow("Splinora", 800, 600, 16, true));
  keys.down[vk::Space] = 1;
  applyCommands();
  ASSERT_EQ(curveCount, 1);

  destroyAppWindow();
  EXPECT_EQ(curveCount, 0);  // every curve goes with the window
  // Marks where the second teardown's calls begin in the cumulative record.
  const size_t afterFirst = fakeShell::calls().size();
  destroyAppWindow();
  const Calls second(fakeShell::calls().begin() + static_cast<long>(afterFirst), fakeShell::calls().end());
  EXPECT_EQ(second, (Calls{"showPointer", "restoreMode", "unregister"}));
  EXPECT_TRUE(fakePlatform::shownBoxes().empty());
}

}  // namespace
