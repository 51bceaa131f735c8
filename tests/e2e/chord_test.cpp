// Shift and an arrow as one quick chord, each stroke a real key event sent with no pause after the
// one before (the program may draw a frame between any two, or none): whichever comes first and
// whichever is let go first, a Shift down at some moment of the arrow's press steps t by 0.01.
// t is judged from the readout against the readout the program itself shows at 0.51 and 0.55,
// reached with slow presses.
#include <string>
#include <vector>

#include "tests/e2e/scenario.h"

namespace e2e {
namespace {

class Chords : public Scenario {
 protected:
  // The readout's two rows along the bottom (text rows 35 and 36); t is on the upper one.
  Snapshot readout(const WindowInfo& w) const {
    const PixelBox b = pixelBox(w, -1, 0, 799, 40);
    return session->capture(b.x0, b.y0, b.x1 - b.x0 + 1, b.y1 - b.y0 + 1);
  }

  bool readoutIs(const WindowInfo& w, const Snapshot& wanted) const { return samePixels(readout(w), wanted); }

  // Strokes sent one after another at once: "+Shift_L" down, "-Right" up; "frame" waits until a frame
  // has seen the strokes so far, as one does between two strokes a few milliseconds apart.
  void strokes(const WindowInfo& w, const std::vector<std::string>& sequence) {
    for (const std::string& s : sequence) {
      if (s == "frame")
        ASSERT_NO_FATAL_FAILURE(frameSeesInput(w));
      else
        session->pressKey(s.c_str() + 1, s[0] == '+');
    }
  }

  // An arrow held until the readout changes from what it was, with Shift held around it when asked;
  // both down while frames are drawn, as a slow hand presses them.
  void slowStep(const WindowInfo& w, const char* arrow, bool withShift, Snapshot& after) {
    const Snapshot before = readout(w);
    if (withShift) {
      session->pressKey("Shift_L", true);
      ASSERT_NO_FATAL_FAILURE(frameSeesInput(w));
    }
    const bool moved = session->holdKey(arrow, [&] {
      after = readout(w);
      return !samePixels(after, before);
    });
    if (withShift) session->pressKey("Shift_L", false);
    ASSERT_TRUE(moved) << arrow << " did not move t";
    ASSERT_NO_FATAL_FAILURE(frameSeesInput(w));
  }
};

TEST_F(Chords, ShiftAtAnyMomentOfTheArrowsPressStepsByAHundredth) {
  WindowInfo w;
  ASSERT_NO_FATAL_FAILURE(startWindowed(largeScreen, w));
  ASSERT_NO_FATAL_FAILURE(movePointerAmidCurves(w, 400, 299));
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "t"));  // the construction on: the readout shows t
  ASSERT_TRUE(waitUntil([&] { return litPixels(w, 0, 25, 40, 39) > 20; }, effectTimeout)) << "no readout";

  // The program's own readouts at 0.5, 0.55 and 0.51, each reached slowly and back to 0.5.
  const Snapshot atHalf = readout(w);
  Snapshot coarse, fine, back;
  ASSERT_NO_FATAL_FAILURE(slowStep(w, "Right", false, coarse));
  ASSERT_NO_FATAL_FAILURE(slowStep(w, "Left", false, back));
  ASSERT_TRUE(samePixels(back, atHalf)) << "Left did not take t back to 0.5";
  ASSERT_NO_FATAL_FAILURE(slowStep(w, "Right", true, fine));
  ASSERT_FALSE(samePixels(fine, coarse)) << "the fine and the coarse step read the same";
  ASSERT_NO_FATAL_FAILURE(slowStep(w, "Left", true, back));
  ASSERT_TRUE(samePixels(back, atHalf)) << "Shift and Left did not take t back to 0.5";

  struct Case {
    std::vector<std::string> strokes;
    bool fineStep;
  };
  const Case cases[] = {
      {{"+Shift_L", "+Right", "-Right", "-Shift_L"}, true},
      {{"+Shift_L", "+Right", "-Shift_L", "-Right"}, true},  // Shift let go first
      {{"+Right", "+Shift_L", "-Shift_L", "-Right"}, true},  // Shift within the arrow's press
      {{"+Right", "+Shift_L", "-Right", "-Shift_L"}, true},  // the arrow first
      // A frame saw Shift, which was let go before any frame saw the arrow.
      {{"+Shift_L", "frame", "+Right", "-Shift_L", "-Right"}, true},
      {{"+Shift_L", "frame", "+Right", "-Right", "-Shift_L"}, true},
      // A frame stepped with the arrow before Shift came.
      {{"+Right", "frame", "+Shift_L", "-Shift_L", "-Right"}, true},
      {{"+Right", "frame", "+Shift_L", "-Right", "-Shift_L"}, true},
      {{"+Right", "-Right"}, false},
      {{"+Right", "-Right", "frame", "+Shift_L", "-Shift_L"}, false},  // Shift after the press
  };
  for (const Case& c : cases) {
    std::string named;
    for (const std::string& s : c.strokes) named += s + " ";
    SCOPED_TRACE(named);
    ASSERT_TRUE(readoutIs(w, atHalf)) << "t is not at 0.5 before the chord";
    ASSERT_NO_FATAL_FAILURE(strokes(w, c.strokes));
    ASSERT_NO_FATAL_FAILURE(frameSeesInput(w));  // every stroke has reached a frame
    const Snapshot got = readout(w);
    const bool isFine = samePixels(got, fine), isCoarse = samePixels(got, coarse);
    EXPECT_TRUE(c.fineStep ? isFine : isCoarse)
        << "t reads " << (isFine ? "0.51" : isCoarse ? "0.55" : "neither 0.51 nor 0.55");
    if (!isFine && !isCoarse) return;
    ASSERT_NO_FATAL_FAILURE(slowStep(w, "Left", isFine, back));
  }
}

}  // namespace
}  // namespace e2e
