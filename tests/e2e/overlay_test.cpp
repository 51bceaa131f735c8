// The text overlay on the real screen: the status line items where the layout puts them, the type
// text and the pointer numbers following the keys and the pointer, and the help screen while H is held.
#include <vector>

#include "tests/e2e/scenario.h"

namespace e2e {
namespace {

class Overlay : public Scenario {
 protected:
  // Status line cells, column c spanning scene x 11c to 11c + 11, inside the glyph band of row 0.
  int litColumns(const WindowInfo& w, double firstColumn, double endColumn) const {
    return litPixels(w, 11 * firstColumn, 586, 11 * endColumn, 598);
  }

  // Mean red/blue and green/blue ratio of the bright pixels of a help row, and how many there are.
  struct Tint {
    double redPerBlue = 0, greenPerBlue = 0;
    int bright = 0, blueBelowRed = 0;
  };
  Tint tintOfRow(const WindowInfo& w, int row, int firstColumn, int endColumn) const {
    const double bottom = 584 - 16 * row, top = 600 - 16 * row;
    const int x0 = static_cast<int>(std::ceil(screenX(w, 11 * firstColumn)));
    const int x1 = static_cast<int>(std::floor(screenX(w, 11 * endColumn)));
    const int y0 = static_cast<int>(std::ceil(screenY(w, top))), y1 = static_cast<int>(std::floor(screenY(w, bottom)));
    const Snapshot shot = session->capture(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    Tint tint;
    for (const Rgb& p : shot.pixels) {
      if (p.b < 128) continue;
      ++tint.bright;
      tint.redPerBlue += double(p.r) / p.b;
      tint.greenPerBlue += double(p.g) / p.b;
      if (p.b < p.r) ++tint.blueBelowRed;
    }
    if (tint.bright) {
      tint.redPerBlue /= tint.bright;
      tint.greenPerBlue /= tint.bright;
    }
    return tint;
  }
};

TEST_F(Overlay, StatusLineItemsFollowTheLayoutTheKeysAndThePointer) {
  WindowInfo w;
  ASSERT_NO_FATAL_FAILURE(startWindowed(largeScreen, w));
  ASSERT_NO_FATAL_FAILURE(expectCrosshairFollows(w, 300, 300));

  EXPECT_GT(litColumns(w, 0, 4), 10) << "frame rate";
  EXPECT_GT(litColumns(w, 10, 30), 10) << "type text";
  EXPECT_EQ(litColumns(w, 31.6, 35), 0) << "\"Bezier\" ends at column 30";
  EXPECT_GT(litColumns(w, 35, 44), 10) << "\"Mouse: x =\"";
  EXPECT_GT(litColumns(w, 46, 49), 10) << "x number";
  EXPECT_GT(litColumns(w, 50, 53), 10) << "\"y =\"";
  EXPECT_GT(litColumns(w, 54, 57), 10) << "y number";

  // Both numbers follow the pointer, and come back to the same glyphs with it.
  const Snapshot xBefore = statusCells(w, 46, 50), yBefore = statusCells(w, 54, 59);
  ASSERT_NO_FATAL_FAILURE(expectCrosshairFollows(w, 641, 421));
  EXPECT_TRUE(waitUntil([&] { return !samePixels(statusCells(w, 46, 50), xBefore); }, effectTimeout));
  EXPECT_TRUE(waitUntil([&] { return !samePixels(statusCells(w, 54, 59), yBefore); }, effectTimeout));
  ASSERT_NO_FATAL_FAILURE(expectCrosshairFollows(w, 300, 300));
  EXPECT_TRUE(waitUntil([&] { return samePixels(statusCells(w, 46, 50), xBefore); }, effectTimeout));
  EXPECT_TRUE(waitUntil([&] { return samePixels(statusCells(w, 54, 59), yBefore); }, effectTimeout));

  // 2 makes the type text "Ferguson", two characters longer; 1 brings back exactly what was there.
  const Snapshot typeBefore = statusCells(w, 10, 35);
  EXPECT_TRUE(session->holdKey("2", [&] { return litColumns(w, 31.6, 35) > 0; })) << "no \"Ferguson\"";
  EXPECT_TRUE(session->holdKey("1", [&] { return litColumns(w, 31.6, 35) == 0; })) << "no \"Bezier\"";
  EXPECT_TRUE(waitUntil([&] { return samePixels(statusCells(w, 10, 35), typeBefore); }, effectTimeout));
}

TEST_F(Overlay, HelpScreenWhileHIsHeldWithItsCreditLinePaleBlue) {
  WindowInfo w;
  ASSERT_NO_FATAL_FAILURE(startWindowed(largeScreen, w));
  // Below and right of the help text, which spans rows 3 to 19 and ends at x 720.
  ASSERT_NO_FATAL_FAILURE(expectCrosshairFollows(w, 760, 560));
  const int helpRows[] = {3, 4, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
  auto helpArea = [&] { return litPixels(w, 100, 280, 740, 552); };
  ASSERT_EQ(helpArea(), 0);

  session->pressKey("h", true);
  const bool shown = waitUntil([&] { return helpShown(w); }, effectTimeout);
  for (int row : helpRows) EXPECT_GT(litPixels(w, 110, 586 - 16 * row, 740, 598 - 16 * row), 10) << "row " << row;
  EXPECT_EQ(litPixels(w, 0, 586 - 16 * 5, 799, 598 - 16 * 5), 0) << "row 5 is empty";
  const Tint credit = tintOfRow(w, 4, 13, 50), title = tintOfRow(w, 3, 10, 50);
  session->pressKey("h", false);
  ASSERT_TRUE(shown) << "no help screen while H is held";

  EXPECT_GT(credit.bright, 20);
  EXPECT_EQ(credit.blueBelowRed, 0);
  EXPECT_NEAR(credit.redPerBlue, 0.9, 0.03) << "credit line is (0.9, 0.9, 1.0)";
  EXPECT_NEAR(credit.greenPerBlue, 0.9, 0.03);
  EXPECT_GT(title.bright, 20);
  EXPECT_NEAR(title.redPerBlue, 1.0, 0.01) << "first line is white";

  EXPECT_TRUE(waitUntil([&] { return helpArea() == 0; }, effectTimeout)) << "help screen left after H";
}

}  // namespace
}  // namespace e2e
