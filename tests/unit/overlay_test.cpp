// The text layer: the status line's items in order, the help screen while H is held, the frame rate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/input_state.h"
#include "overlay/font.h"
#include "overlay/frame_timer.h"
#include "overlay/overlay.h"
#include "tests/support/batch_summary.h"
#include "tests/support/editor_state.h"

namespace {

// Draws the text layer into the recorded GL calls, then rebuilds from them what was printed, where
// and in which colour. The fixture fixes the font base and a fake clock, so positions, list bases
// and the frame rate can be compared exactly. Each test sets the pointer, curve type, clock or
// keys, calls drawOverlay and reads the result through printedTexts. That helper walks the whole
// recording, so a test that draws more than once resets the recording in between.
struct Printed {
  float x, y;
  uint32_t base;
  std::string text;
  char colour;
};

// Every printText call, with the colour current when it was made.
std::vector<Printed> printedTexts() {
  std::vector<Printed> out;
  // White is GL's initial current colour, so a text printed before any glColor3f call still gets
  // the right letter.
  ScenePoint colour = {1.0f, 1.0f, 1.0f};
  float x = 0, y = 0;
  uint32_t base = 0;
  for (const GlCall& c : recordingGl::calls()) {
    if (c.op == GlOp::Color3f) colour = {c.f[0], c.f[1], c.f[2]};
    // Each translate replaces the position instead of adding to it, so the result holds only while
    // every text is placed by a single translate from the origin.
    if (c.op == GlOp::Translatef) {
      x = c.f[0];
      y = c.f[1];
    }
    if (c.op == GlOp::ListBase) base = static_cast<uint32_t>(c.i[0]);
    if (c.op == GlOp::CallLists) out.push_back({x, y, base, std::string(c.bytes.begin(), c.bytes.end()), colourLetter(colour)});
  }
  return out;
}

class Overlay : public ::testing::Test {
 protected:
  void SetUp() override {
    resetEditorState();
    // The expected list bases follow from this value: 968 is 1000 - 32, so a space (code 32) calls
    // list 1000, and 1096 is 968 + 128, the second set of glyphs.
    fontListBase = 1000;
    fakePlatform::setCounterPresent(true, 1024);  // a power of two keeps the tick length exact
    timerStart(frameTimer);
  }
  void TearDown() override { resetEditorState(); }
};

TEST_F(Overlay, StatusLineItemsInOrderWithTextureOnAroundThem) {
  pointerPos = {-12, 700};
  newCurveType = Ferguson;
  fakePlatform::setCounter(20 * 1024);  // 20 s since the timer started
  drawOverlay();

  const std::vector<GlCall>& calls = recordingGl::calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front().op, GlOp::Enable);
  EXPECT_EQ(calls.front().i[0], GL_TEXTURE_2D);
  EXPECT_EQ(calls.back().op, GlOp::Disable);
  EXPECT_EQ(calls.back().i[0], GL_TEXTURE_2D);

  const std::vector<Printed> printed = printedTexts();
  ASSERT_EQ(printed.size(), 6u);
  // Entries are in call order, not left to right: both labels come before both numbers. The rate
  // is 1 / 20 = 0.05, printed as 5.e-002, and y counts from the bottom row, 599 - 700 = -101.
  const Printed expected[] = {
      {0, 584, 968, "5.e-002", 'w'},       {385, 584, 1096, "Mouse: x =", 'w'},
      {550, 584, 1096, "y =", 'w'},        {506, 584, 1096, "-12", 'w'},
      {594, 584, 1096, "-101", 'w'},       {110, 584, 1096, "Type of curve: Ferguson", 'w'},
  };
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(printed[i].x, expected[i].x);
    EXPECT_EQ(printed[i].y, expected[i].y);
    EXPECT_EQ(printed[i].base, expected[i].base);
    EXPECT_EQ(printed[i].text, expected[i].text);
    EXPECT_EQ(printed[i].colour, expected[i].colour);
  }
  EXPECT_EQ(framesPerSecond, 1.0f / 20.0f);
}

TEST_F(Overlay, PointerNumbersAndTypeTextFollowTheState) {
  struct StateCase {
    int32_t x, y;
    CurveType type;
    const char* xText;
    const char* yText;
    const char* typeText;
  };
  // The last case needs more than 32 bits: 599 + 2147483648 = 2147484247 is above the int32_t
  // maximum. Its input is written as -2147483647 - 1 because 2147483648 does not fit in an int.
  const StateCase cases[] = {
      {0, 0, Bezier, "0", "599", "Type of curve: Bezier"},
      {0, 599, Ferguson, "0", "0", "Type of curve: Ferguson"},
      {12345, 600, Bezier, "12345", "-1", "Type of curve: Bezier"},
      {-2147483647 - 1, -2147483647 - 1, Bezier, "-2147483648", "2147484247", "Type of curve: Bezier"},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.xText);
    // Without the reset the texts of earlier cases would stay in the recording, giving 12 instead
    // of 6 on the second pass.
    recordingGl::reset();
    pointerPos = {c.x, c.y};
    newCurveType = c.type;
    drawOverlay();
    const std::vector<Printed> printed = printedTexts();
    ASSERT_EQ(printed.size(), 6u);
    EXPECT_EQ(printed[3].text, c.xText);
    EXPECT_EQ(printed[4].text, c.yText);
    EXPECT_EQ(printed[5].text, c.typeText);
  }
}

TEST_F(Overlay, FrameRateMeasuresFromTheLastRestart) {
  fakePlatform::setCounterPresent(true, 60);
  timerStart(frameTimer);
  fakePlatform::setCounter(1);
  drawOverlay();
  EXPECT_EQ(printedTexts().at(0).text, "60.");
  recordingGl::reset();
  // Measured from the first start, three ticks at 60 per second would give 20, so 30 shows that
  // drawing a frame restarts the timer.
  fakePlatform::setCounter(3);  // two ticks after the restart of the previous frame
  drawOverlay();
  EXPECT_EQ(printedTexts().at(0).text, "30.");
}

TEST_F(Overlay, HelpScreenWhileHIsHeldWithItsCreditLinePaleBlue) {
  keys.down[vk::H] = 1;
  drawOverlay();
  const std::vector<Printed> printed = printedTexts();
  // The six status line texts come first, then the 15 help lines, which is why the loop below
  // starts at index 6.
  ASSERT_EQ(printed.size(), 21u);
  struct Line {
    float x, y;
    uint32_t base;
    char colour;
    const char* text;
  };
  const Line help[] = {
      {110, 536, 968, 'w', "Program: Splinora - Bezier and Ferguson"},
      {143, 520, 968, 'p', nullptr},
      {154, 488, 968, 'w', "Control keys:"},
      {165, 456, 1096, 'w', "H - help"},
      {165, 440, 1096, 'w', "mouse - moving"},
      {165, 424, 1096, 'w', "1 - change type of curve to Bezier"},
      {165, 408, 1096, 'w', "2 - change type of curve to Ferguson"},
      {165, 392, 1096, 'w', "space - begin creating curve"},
      {165, 376, 1096, 'w', "left mouse button - insert point"},
      {165, 360, 1096, 'w', "right mouse button - end of creating curves"},
      {165, 344, 1096, 'w', "K - delete all curves"},
      {165, 328, 1096, 'w', "Hint: You can draw more curves at a time"},
      {165, 312, 1096, 'w', "Bezier curves are composed of control edge lines."},
      {165, 296, 1096, 'w', "Ferguson curves are compesed of control points and"},
      {220, 280, 1096, 'w', "direction vector(red line)."},
  };
  for (size_t i = 0; i < 15; ++i) {
    const Printed& p = printed[6 + i];
    SCOPED_TRACE(p.text);
    EXPECT_EQ(p.x, help[i].x);
    EXPECT_EQ(p.y, help[i].y);
    EXPECT_EQ(p.base, help[i].base);
    EXPECT_EQ(p.colour, help[i].colour);
    // A null text marks the credit line, which is checked after the loop by its prefix and by
    // having something after it.
    if (help[i].text != nullptr) {
      EXPECT_EQ(p.text, help[i].text);
    }
  }
  EXPECT_EQ(printed[7].text.rfind("Programer: ", 0), 0u);
  EXPECT_GT(printed[7].text.size(), std::string("Programer: ").size());
  // The pale blue must not leak into whatever is drawn next.
  EXPECT_EQ(colourLetter(recordingGl::currentColour()), 'w');
  EXPECT_EQ(keys.down[vk::H], 1) << "the help key is only read";
}

}  // namespace
