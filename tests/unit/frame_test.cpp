// One frame: the crosshair, the curve pass, the one-shot click and the order of the steps.
#include <gtest/gtest.h>

#include "editor/curve.h"
#include "editor/frame.h"
#include "system/input_state.h"
#include "tests/support/batch_summary.h"
#include "tests/support/editor_state.h"

namespace {

// Curves, keys and the pointer position are globals, so they are reset on both sides of each test
// and nothing leaks into the next one.
class Frame : public ::testing::Test {
 protected:
  void SetUp() override { resetEditorState(); }
  void TearDown() override { resetEditorState(); }
};

TEST_F(Frame, StartsWithClearIdentityAndTheCrosshairInTheCurrentColour) {
  struct CrosshairCase {
    int32_t x, y;
  };
  // The last pointer lies outside the window; its crosshair must follow it without clamping.
  for (const CrosshairCase c : {CrosshairCase{0, 0}, CrosshairCase{0, 599}, CrosshairCase{412, 97},
                                CrosshairCase{-30, 900}}) {
    resetEditorState();
    fakePlatform::setPointer(c.x, c.y);
    drawFrame();
    const std::vector<GlCall>& calls = recordingGl::calls();
    ASSERT_GE(calls.size(), 9u);
    EXPECT_EQ(calls[0].op, GlOp::Clear);
    EXPECT_EQ(calls[0].i[0], GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(calls[1].op, GlOp::LoadIdentity);
    EXPECT_EQ(calls[2].op, GlOp::Begin);
    EXPECT_EQ(calls[2].i[0], GL_LINES);
    // The pointer's y counts down from the top, the scene's y up from the bottom: 0 becomes 599,
    // 97 becomes 502 and 900 becomes -301.
    const int64_t sy = 599 - c.y;
    const int64_t expected[4][2] = {{c.x + 5, sy}, {c.x - 5, sy}, {c.x, sy + 5}, {c.x, sy - 5}};
    for (int v = 0; v < 4; ++v) {
      EXPECT_EQ(calls[3 + v].op, GlOp::Vertex2i);
      EXPECT_EQ(calls[3 + v].i[0], expected[v][0]);
      EXPECT_EQ(calls[3 + v].i[1], expected[v][1]);
    }
    EXPECT_EQ(calls[7].op, GlOp::End);
    ASSERT_EQ(calls[8].op, GlOp::Color3f) << "white is set after the crosshair, not before";
    EXPECT_EQ(colourLetter({calls[8].f[0], calls[8].f[1], calls[8].f[2]}), 'w');
    // The stored position keeps the pointer's own y, not the flipped one used for drawing.
    EXPECT_EQ(pointerPos.x, c.x);
    EXPECT_EQ(pointerPos.y, c.y);
  }
}

TEST_F(Frame, WithNoCurvesOnlyTheCrosshairIsDrawnBesideTheText) {
  drawFrame();
  std::string summary = batchSummary();
  EXPECT_EQ(summary.substr(0, 3), "L4w");
  EXPECT_EQ(summary.find('S'), std::string::npos);
}

TEST_F(Frame, AHeldButtonAddsOnePointToEveryUnfinishedCurveOnlyOnce) {
  // Each frame with Space down adds one curve, so two such frames leave two unfinished curves.
  keys.down[vk::Space] = 1;
  drawFrame();
  keys.down[vk::Space] = 1;
  drawFrame();
  ASSERT_EQ(curveCount, 2);
  // The button is set once and not again inside the loop. The first frame uses the click and
  // clears the key, so the next two frames add nothing.
  keys.down[vk::LeftButton] = 1;  // pressed and held over three frames
  for (int i = 0; i < 3; ++i) drawFrame();
  EXPECT_EQ(curves[0]->pointCount, 1);
  EXPECT_EQ(curves[1]->pointCount, 1);
  EXPECT_EQ(keys.down[vk::LeftButton], 0);
}

TEST_F(Frame, AClickInTheFrameOfASpaceIsNotGivenToTheNewCurve) {
  keys.down[vk::Space] = 1;
  keys.down[vk::LeftButton] = 1;
  drawFrame();
  ASSERT_EQ(curveCount, 1);
  // A curve made by Space takes clicks from the next frame on; the click of its own frame is
  // already spent.
  EXPECT_EQ(curves[0]->pointCount, 0);
}

TEST_F(Frame, AClickAndARightClickInOneFrameAddThePointThenFinish) {
  keys.down[vk::Space] = 1;
  drawFrame();
  keys.down[vk::LeftButton] = 1;
  keys.down[vk::RightButton] = 1;
  drawFrame();
  // Order matters here: a finished curve takes no more points, so finishing first would lose the
  // click.
  EXPECT_EQ(curves[0]->pointCount, 1);
  EXPECT_TRUE(curves[0]->finished);
}

TEST_F(Frame, EmptySlotsAreSkippedByTheCurvePass) {
  keys.down[vk::Space] = 1;
  // The curve's allocation fails, but its slot is still counted and stays null.
  failingAllocation::failAfter(0);
  drawFrame();
  // Allocation must work again before the second Space, so that a real curve follows the empty
  // slot.
  failingAllocation::allowAll();
  keys.down[vk::Space] = 1;
  drawFrame();
  ASSERT_EQ(curveCount, 2);
  ASSERT_EQ(curves[0], nullptr);
  keys.down[vk::LeftButton] = 1;
  drawFrame();
  // The pass has to step over the null slot and still reach the curve behind it.
  EXPECT_EQ(curves[1]->pointCount, 1);
}

TEST_F(Frame, TheOverlayComesLastAndShowsACommandOfTheSameFrame) {
  keys.down[vk::Two] = 1;
  drawFrame();
  const std::vector<GlCall>& calls = recordingGl::calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().op, GlOp::Disable);
  EXPECT_EQ(calls.back().i[0], GL_TEXTURE_2D);
  bool sawFerguson = false;
  // CallLists carries the printed strings. Finding the new curve type here shows that the key was
  // handled before the overlay was drawn.
  for (const GlCall& c : recordingGl::callsOf(GlOp::CallLists))
    if (std::string(c.bytes.begin(), c.bytes.end()) == "Type of curve: Ferguson") sawFerguson = true;
  EXPECT_TRUE(sawFerguson);
}

}  // namespace
