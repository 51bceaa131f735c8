// The message boxes as Windows keeps them: a Yes/No box answers only Yes or No (its letters, its
// buttons), never Escape or its close box; and the Slovak texts read the same under any locale.
#include <functional>
#include <string>

#include "tests/e2e/scenario.h"

namespace e2e {
namespace {

constexpr const char* displayModeCaption = "Chyba pri inicializacii grafickeho rezimu";
constexpr const char* windowOfferCaption = "Chyba";

class MessageBoxes : public Scenario {
 protected:
  // A key down and up on a box, with the focus given to it first.
  void typeOnBox(const WindowInfo& box, const char* keysymName) const {
    session->focus(box.id);
    session->pressKey(keysymName, true);
    session->pressKey(keysymName, false);
  }

  // The box as drawn once two pictures in a row agree.
  Snapshot settledPicture(const WindowInfo& box) const {
    Snapshot shot, previous;
    waitUntil(
        [&] {
          shot = session->capture(box.x, box.y, box.width, box.height);
          const bool settled = samePixels(shot, previous);
          previous = shot;
          return settled;
        },
        effectTimeout);
    return shot;
  }

  // What `act` does to a Yes/No box, then Tab: a box takes its input in order, so once Tab has
  // moved its focus (the picture changes) it has taken what came before, and it must still be the
  // same window, unanswered.
  void expectStillAsking(const WindowInfo& box, const std::function<void()>& act, const char* what) {
    session->focus(box.id);
    session->watchForDestroy(box.id);
    const Snapshot before = settledPicture(box);
    act();
    typeOnBox(box, "Tab");
    ASSERT_TRUE(waitUntil([&] { return !samePixels(session->capture(box.x, box.y, box.width, box.height), before); },
                          effectTimeout))
        << "the box never showed the Tab after " << what;
    EXPECT_FALSE(session->waitForDestroy(box.id, Millis{0})) << what << " closed the Yes/No box";
    WindowInfo still;
    EXPECT_TRUE(session->findWindow(box.title, still) && still.id == box.id) << what << " closed the Yes/No box"
                                                                             << windowList();
  }
};

// Y on the start-up question and on the offer of a window (N answers them in the other scenarios).
TEST_F(MessageBoxes, YesNoBoxesTakeTheLetterY) {
  ASSERT_NO_FATAL_FAILURE(start(largeScreen));
  ASSERT_TRUE(session->answerBox(questionCaption, "y")) << session->lastError() << windowList();
  ASSERT_TRUE(session->answerBox(displayModeCaption, "space")) << session->lastError() << windowList();
  ASSERT_TRUE(session->answerBox(windowOfferCaption, "y")) << session->lastError() << windowList();
  WindowInfo window;
  ASSERT_TRUE(session->waitForWindow(windowTitle, window)) << windowList();
  EXPECT_FALSE(session->hasWindow(errorCaption)) << windowList();
}

// The letters are the buttons' underlined ones: with Alt held they answer too (N here: a window).
TEST_F(MessageBoxes, TheLettersAnswerWithAltHeldToo) {
  ASSERT_NO_FATAL_FAILURE(start(largeScreen));
  WindowInfo question, window;
  ASSERT_TRUE(session->findWindow(questionCaption, question));
  ASSERT_TRUE(session->focus(question.id)) << "the question never got the keyboard focus";
  ASSERT_TRUE(session->holdKeys({"Alt_L", "n"}, [&] { return session->waitForWindowGone(question.id, Millis{0}); }))
      << "Alt+N did not answer the question" << windowList();
  ASSERT_TRUE(session->waitForWindow(windowTitle, window)) << windowList();
  EXPECT_FALSE(session->hasWindow(errorCaption)) << windowList();
}

TEST_F(MessageBoxes, EscapeAndTheCloseBoxLeaveAYesNoBoxUnanswered) {
  // Measured: Wine's box answers both with Cancel, where a Yes/No box of Windows ignores them.
  if (testingExe()) GTEST_SKIP() << "Wine's Yes/No box takes Escape and its close box, unlike Windows'";
  ASSERT_NO_FATAL_FAILURE(start(largeScreen));
  WindowInfo question;
  ASSERT_TRUE(session->findWindow(questionCaption, question));
  ASSERT_NO_FATAL_FAILURE(expectStillAsking(question, [&] { typeOnBox(question, "Escape"); }, "Escape"));
  // Had Escape answered No, a window would come instead of the refused mode's reason.
  ASSERT_TRUE(session->answerBox(questionCaption, "y")) << session->lastError() << windowList();
  ASSERT_TRUE(session->answerBox(displayModeCaption, "space")) << session->lastError() << windowList();

  // The offer of a window: anything but Yes would end the program with "Program se uzavrie.". Y
  // answers it wherever the Tabs left the focus.
  WindowInfo offer;
  ASSERT_TRUE(session->waitForWindow(windowOfferCaption, offer)) << windowList();
  ASSERT_NO_FATAL_FAILURE(expectStillAsking(offer, [&] { typeOnBox(offer, "Escape"); }, "Escape"));
  ASSERT_NO_FATAL_FAILURE(expectStillAsking(offer, [&] { session->requestClose(offer.id); }, "the close box"));
  ASSERT_TRUE(session->answerBox(windowOfferCaption, "y")) << session->lastError() << windowList();
  WindowInfo window;
  ASSERT_TRUE(session->waitForWindow(windowTitle, window)) << windowList();
  EXPECT_FALSE(session->hasWindow(errorCaption)) << windowList();
}

// The font-missing box, "Chyba načítania obrázka.", as a program started under LANG=C shows it and as
// one started under C.UTF-8 does: the same pixels, so under either every letter is drawn.
TEST_F(MessageBoxes, TheSlovakTextReadsTheSameUnderThePlainLocale) {
  auto showFontBox = [](Session& s, const std::string& locale, Snapshot& shot) {
    ASSERT_TRUE(s.startDisplay(largeScreen)) << s.lastError();
    const ProgramFolder program = copyProgram(s.workDir());
    removeFile(program.dir + "/data/font.bmp");
    LaunchOptions options;
    options.locale = locale;
    ASSERT_TRUE(s.launch(program, options)) << s.lastError();
    ASSERT_TRUE(s.answerBox(questionCaption, "n")) << s.lastError();
    WindowInfo box;
    ASSERT_TRUE(s.waitForWindow("data/font.bmp", box)) << "no font box";
    // Drawn once two pictures in a row agree and show more than the background.
    Snapshot previous;
    const bool drawn = waitUntil(
        [&] {
          shot = s.capture(box.x, box.y, box.width, box.height);
          const bool settled = samePixels(shot, previous) && !shot.pixels.empty();
          previous = shot;
          if (!settled) return false;
          for (const Rgb& p : shot.pixels)
            if (p.r != shot.pixels[0].r || p.g != shot.pixels[0].g || p.b != shot.pixels[0].b) return true;
          return false;
        },
        effectTimeout);
    ASSERT_TRUE(drawn) << "the box was never drawn";
    shot.writePpm(s.workDir() + "/font-box-" + locale + ".ppm");
  };

  Snapshot plain, utf8;
  ASSERT_NO_FATAL_FAILURE(showFontBox(*session, "C", plain));
  Session reference(std::string("MessageBoxes.TheSlovakTextReadsTheSameUnderThePlainLocale-reference"));
  ASSERT_NO_FATAL_FAILURE(showFontBox(reference, "C.UTF-8", utf8));
  reference.stop();
  EXPECT_EQ(plain.width, utf8.width);
  EXPECT_EQ(plain.height, utf8.height);
  EXPECT_TRUE(samePixels(plain, utf8)) << "see font-box-C.ppm and font-box-C.UTF-8.ppm in " << session->workDir();
}

}  // namespace
}  // namespace e2e
