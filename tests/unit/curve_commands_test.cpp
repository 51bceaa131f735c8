// The command step: space, 1/2, the right button, the finish at placed points and K, and how they
// combine within one frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing/drawing_curves.h"
#include "editor/curve.h"
#include "tests/support/editor_state.h"

namespace {

class CurveCommands : public ::testing::Test {
 protected:
  void SetUp() override { resetEditorState(); }
  void TearDown() override { resetEditorState(); }

  // Keys are only set here, never released, so a key that applyCommands() does not consume is
  // still down in the next call. An empty list therefore runs a frame on leftovers alone.
  static void frameWith(std::initializer_list<int> codes) {
    for (int code : codes) keys.down[code] = 1;
    applyCommands();
  }
};

TEST_F(CurveCommands, SpaceCreatesAnEmptyUnfinishedCurveOfTheChosenTypeAndIsConsumed) {
  frameWith({vk::Two});
  frameWith({vk::Space});
  ASSERT_EQ(curveCount, 1);
  const Curve& c = *curves[0];
  EXPECT_EQ(c.type, Ferguson);
  EXPECT_EQ(c.pointCount, 0);
  EXPECT_EQ(c.tangentCount, 0);
  EXPECT_EQ(c.points, nullptr);
  EXPECT_EQ(c.tangents, nullptr);
  EXPECT_FALSE(c.finished);
  EXPECT_EQ(keys.down[vk::Space], 0);
}

// expectFinished and expectedType are compared only when expectedCount is above 0; in the other
// rows they are fillers.
struct SameFrameCase {
  const char* name;
  std::initializer_list<int> held;
  int expectedCount;
  bool expectFinished;
  CurveType expectedType;
  int rightButtonAfter;
};

// The order within a frame is space, then the type keys, then the right button and K. The order
// inside a row's list has no effect, because all its keys are down before the step runs: {Two,
// Space} still gives a Bezier curve.
TEST_F(CurveCommands, SameFrameCombinationsSeeTheEarlierSteps) {
  const SameFrameCase cases[] = {
      {"space and right button: created and finished at once", {vk::Space, vk::RightButton}, 1, true, Bezier, 0},
      {"space and K: created and deleted", {vk::Space, vk::K}, 0, false, Bezier, 0},
      {"space and 2: the curve is created before the type changes", {vk::Two, vk::Space}, 1, false, Bezier, 0},
      {"right button with no curves stays held", {vk::RightButton}, 0, false, Bezier, 1},
  };
  for (const SameFrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp() runs once per test, not per row. Without this reset the last row would find earlier
    // curves to finish.
    resetEditorState();
    frameWith(c.held);
    ASSERT_EQ(curveCount, c.expectedCount);
    if (c.expectedCount > 0) {
      EXPECT_EQ(curves[0]->finished, c.expectFinished);
      EXPECT_EQ(curves[0]->type, c.expectedType);
    }
    EXPECT_EQ(keys.down[vk::RightButton], c.rightButtonAfter);
    EXPECT_EQ(keys.down[vk::Space], 0);
    EXPECT_EQ(keys.down[vk::K], 0);
  }
}

TEST_F(CurveCommands, TwoStillHeldAfterOneAndTwoTakesEffectInTheNextFrame) {
  // With both keys down only One is consumed, so Two is left to change the type one frame later.
  frameWith({vk::One, vk::Two});
  EXPECT_EQ(newCurveType, Bezier);
  EXPECT_EQ(keys.down[vk::One], 0);
  EXPECT_EQ(keys.down[vk::Two], 1);
  frameWith({});
  EXPECT_EQ(newCurveType, Ferguson);
  EXPECT_EQ(keys.down[vk::Two], 0);
}

TEST_F(CurveCommands, RightButtonHeldWithNoCurvesFinishesTheCurveSpaceCreatesLater) {
  frameWith({vk::RightButton});
  frameWith({});
  EXPECT_EQ(keys.down[vk::RightButton], 1);
  frameWith({vk::Space});
  ASSERT_EQ(curveCount, 1);
  EXPECT_TRUE(curves[0]->finished);
  EXPECT_EQ(keys.down[vk::RightButton], 0);
}

TEST_F(CurveCommands, TypeKeysLeaveExistingCurvesAlone) {
  frameWith({vk::Space});
  frameWith({vk::Two});
  frameWith({vk::Space});
  EXPECT_EQ(curves[0]->type, Bezier);
  EXPECT_EQ(curves[1]->type, Ferguson);
}

TEST_F(CurveCommands, AtMost200CurvesAndKStartsAgainAtSlotZero) {
  // The last five presses find all 200 slots taken: they add nothing, yet the key is still
  // consumed.
  for (int i = 0; i < 205; ++i) frameWith({vk::Space});
  EXPECT_EQ(curveCount, 200);
  EXPECT_EQ(keys.down[vk::Space], 0);
  frameWith({vk::Two});
  frameWith({vk::K});
  EXPECT_EQ(curveCount, 0);
  EXPECT_EQ(newCurveType, Ferguson) << "deleting curves keeps the type for new ones";
  frameWith({vk::Space});
  ASSERT_EQ(curveCount, 1);
  EXPECT_EQ(curves[0]->type, Ferguson);
}

TEST_F(CurveCommands, DeleteAllCurvesTwiceIsHarmlessAndLeavesKeysAlone) {
  frameWith({vk::Space});
  // No frame runs after this, so the key can only change if deleteAllCurves() itself touches it.
  keys.down[vk::H] = 1;
  deleteAllCurves();
  deleteAllCurves();
  EXPECT_EQ(curveCount, 0);
  EXPECT_EQ(keys.down[vk::H], 1);
}

TEST_F(CurveCommands, ACurveRecordThatCannotBeAllocatedKeepsItsSlotEmpty) {
  frameWith({vk::Space});
  // The count grows even when the record's allocation fails, so code that walks
  // curves[0..curveCount) must expect a null entry, here at index 1.
  failingAllocation::failAfter(0);
  frameWith({vk::Space});
  failingAllocation::allowAll();
  frameWith({vk::Space});
  ASSERT_EQ(curveCount, 3);
  EXPECT_NE(curves[0], nullptr);
  EXPECT_EQ(curves[1], nullptr);
  EXPECT_NE(curves[2], nullptr);

  frameWith({vk::RightButton});  // must step over the empty slot
  EXPECT_TRUE(curves[0]->finished);
  EXPECT_TRUE(curves[2]->finished);
  EXPECT_EQ(keys.down[vk::RightButton], 0);

  frameWith({vk::K});
  EXPECT_EQ(curveCount, 0);
}

// A curve of the type given, begun and clicked at each point in turn (a Ferguson curve's clicks
// alternate between points and the tips of their vectors), the pointer left at `pointer`.
void drawOpenCurve(CurveType type, const std::vector<DesktopPoint>& clicks, DesktopPoint pointer) {
  newCurveType = type;
  keys.down[vk::Space] = 1;
  applyCommands();
  Curve& curve = *curves[curveCount - 1];
  for (const DesktopPoint& click : clicks) {
    pointerPos = click;
    keys.down[vk::LeftButton] = 1;
    curve.editCurve();
    keys.down[vk::LeftButton] = 0;
  }
  pointerPos = pointer;
  curve.editCurve();  // a frame with the pointer elsewhere: the rubber band follows it
}

// The curve as the drawing file holds it, "finished x y x y ... / dx dy ...", in scene units.
std::string asSaved(int index) {
  Drawing drawing;
  EXPECT_TRUE(drawingFromCurves(drawing));
  const DrawingCurve& c = drawing.curves[static_cast<size_t>(index)];
  std::string text = c.finished ? "finished" : "open";
  for (float v : c.points) text += " " + std::to_string(static_cast<int32_t>(v));
  if (c.type == Ferguson) text += " /";
  for (float v : c.tangents) text += " " + std::to_string(static_cast<int32_t>(v));
  return text;
}

TEST_F(CurveCommands, FinishAtPlacedPointsEndsEachCurveAtItsLastPlacedPointAndTheFileReadsItBack) {
  struct Case {
    const char* what;
    CurveType type;
    std::vector<DesktopPoint> clicks;
    const char* saved;
  };
  const DesktopPoint away = {700, 100};  // the pointer, which takes no part
  const Case cases[] = {
      {"Bezier, no point", Bezier, {}, "finished"},
      // One placed point is no curve; the file keeps no finished Bezier curve of one point.
      {"Bezier, one point", Bezier, {{100, 499}}, "finished"},
      {"Bezier, two points: a line", Bezier, {{100, 499}, {300, 299}}, "finished 100 100 300 300"},
      {"Bezier, four points: a cubic ending at the fourth", Bezier, {{100, 499}, {200, 299}, {400, 299}, {500, 499}},
       "finished 100 100 200 300 400 300 500 100"},
      {"Ferguson, a point waiting for its vector is dropped", Ferguson,
       {{100, 499}, {150, 449}, {300, 499}, {300, 399}, {500, 499}}, "finished 100 100 300 100 / 50 50 0 100"},
      {"Ferguson, a lone point waiting for its vector", Ferguson, {{100, 499}}, "finished /"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetEditorState();
    drawOpenCurve(c.type, c.clicks, away);
    finishAtPlacedPointsAsked = true;
    applyCommands();
    EXPECT_FALSE(finishAtPlacedPointsAsked) << "taken by the frame";
    EXPECT_TRUE(curves[0]->finished);
    EXPECT_EQ(asSaved(0), c.saved);
    // What is saved is what the reader accepts, and opened it is the same curve again.
    Drawing drawing;
    ASSERT_TRUE(drawingFromCurves(drawing));
    const std::string text = writeDrawingText(drawing);
    Drawing read;
    DrawingError error{};
    ASSERT_TRUE(readDrawingText(text.data(), text.size(), read, error)) << error.line << ": " << error.what;
    deleteAllCurves();
    ASSERT_EQ(addDrawingCurves(read), AddResult::Added);
    EXPECT_EQ(asSaved(0), c.saved);
  }
}

TEST_F(CurveCommands, FinishAtPlacedPointsLeavesFinishedCurvesAndIsNotKeptForACurveBegunLater) {
  drawOpenCurve(Bezier, {{100, 499}, {300, 299}}, {700, 100});
  keys.down[vk::RightButton] = 1;  // finished with the pointer as its last point
  applyCommands();
  drawOpenCurve(Bezier, {{200, 499}, {400, 299}, {500, 399}}, {700, 100});
  finishAtPlacedPointsAsked = true;
  applyCommands();
  EXPECT_EQ(asSaved(0), "finished 100 100 300 300 700 499");
  EXPECT_EQ(asSaved(1), "finished 200 100 400 300 500 200");

  finishAtPlacedPointsAsked = true;  // nothing left to finish: over, unlike a held right button
  applyCommands();
  frameWith({vk::Space});
  EXPECT_FALSE(curves[2]->finished);
}

}  // namespace
