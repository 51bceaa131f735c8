// The pointer outside the window: the status line shows its desktop position as it is (an x past
// 799, a negative y), and the crosshair goes off the scene with it instead of sticking to the edge,
// also when the pointer was outside before the window opened.
#include "tests/e2e/scenario.h"

namespace e2e {
namespace {

// Desktop (1000, 700) on a 1024 x 768 screen, outside either program's window: "x = 1000 y = -101".
constexpr int outsideX = 1000, outsideY = 700;
// Inside: "x = 100 y = 101", the glyphs the outside numbers are made of.
constexpr int insideX = 100, insideY = 498;

class PointerOutside : public Scenario {
 protected:
  struct Numbers {
    Snapshot x[4], y[4];  // the cells of columns 46-49 and 54-57
  };
  Numbers numbers(const WindowInfo& w) const {
    Numbers n;
    for (int i = 0; i < 4; ++i) {
      n.x[i] = statusCells(w, 46 + i, 47 + i);
      n.y[i] = statusCells(w, 54 + i, 55 + i);
    }
    return n;
  }
  static bool lit(const Snapshot& cell) {
    for (const Rgb& p : cell.pixels)
      if (!isBlack(p)) return true;
    return false;
  }

  // "1000" and "-101" against "100" and "101": the same digits, one column on where the minus sign
  // comes first, and a fourth x digit that is the third's "0".
  static void expectOutsideNumbers(const Numbers& outside, const Numbers& inside) {
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(samePixels(outside.x[i], inside.x[i])) << "x digit " << i;
    EXPECT_TRUE(samePixels(outside.x[3], inside.x[2])) << "the x number is not 1000";
    EXPECT_TRUE(lit(outside.y[0])) << "no minus sign before the y number";
    EXPECT_FALSE(samePixels(outside.y[0], inside.y[0])) << "a digit where the minus sign belongs";
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(samePixels(outside.y[i + 1], inside.y[i])) << "y digit " << i;
  }

  // Frames run with the pointer outside once the status line has four x digits and four y cells.
  bool outsideShown(const WindowInfo& w) const {
    const Numbers n = numbers(w);
    return lit(n.x[3]) && lit(n.y[3]);
  }

  // Nothing drawn in the scene's bottom-right corner, where a pointer held to the window's edge
  // would put the crosshair; nothing else is drawn there.
  void expectNoCrosshairAtTheEdge(const WindowInfo& w) const {
    EXPECT_EQ(litPixels(w, 760, 0, 799, 40), 0) << "a crosshair at the window's edge";
  }
};

TEST_F(PointerOutside, StatusLineAndCrosshairFollowItBeyondTheWindow) {
  WindowInfo w;
  ASSERT_NO_FATAL_FAILURE(startWindowed(largeScreen, w));
  ASSERT_NO_FATAL_FAILURE(expectCrosshairFollows(w, insideX, insideY));
  const Numbers inside = numbers(w);

  session->movePointer(outsideX, outsideY);
  ASSERT_TRUE(waitUntil([&] { return outsideShown(w); }, effectTimeout)) << "the status line kept a number short";
  expectOutsideNumbers(numbers(w), inside);
  expectNoCrosshairAtTheEdge(w);

  // Back inside, the crosshair is where the pointer is again.
  ASSERT_NO_FATAL_FAILURE(expectCrosshairFollows(w, insideX, insideY));
}

TEST_F(PointerOutside, AlreadyOutsideWhenTheWindowOpensIsShownAsItIs) {
  ASSERT_TRUE(session->startDisplay(largeScreen)) << session->lastError();
  session->movePointer(outsideX, outsideY);
  ASSERT_TRUE(session->launch(builtProgram())) << session->lastError();
  WindowInfo w;
  ASSERT_NO_FATAL_FAILURE(answerAndWaitForWindow("n", w));

  ASSERT_TRUE(waitUntil([&] { return outsideShown(w); }, effectTimeout)) << "the status line kept a number short";
  const Numbers outside = numbers(w);
  expectNoCrosshairAtTheEdge(w);

  ASSERT_NO_FATAL_FAILURE(expectCrosshairFollows(w, insideX, insideY));
  expectOutsideNumbers(outside, numbers(w));
}

}  // namespace
}  // namespace e2e
