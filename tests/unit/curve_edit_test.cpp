// The editing step: what a click stores in each state, and what each state draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/curve.h"
#include "system/input_state.h"
#include "tests/support/batch_summary.h"
#include "tests/support/editor_state.h"

namespace {

struct Pointer {
  int32_t x, y;  // desktop pixels
};

// Pointer y grows downwards and scene y upwards, in a scene 600 pixels high: y = 0 becomes 599, y
// = 599 becomes 0 and y = 700 becomes -101.
ScenePoint scene(Pointer p) { return {static_cast<float>(p.x), static_cast<float>(599 - p.y), 0.0f}; }

// Exact comparison works because the coordinates in these tests are small whole numbers, which a
// float holds without rounding.
void expectPoint(const ScenePoint& actual, const ScenePoint& expected, const char* what) {
  EXPECT_EQ(actual.x, expected.x) << what;
  EXPECT_EQ(actual.y, expected.y) << what;
  EXPECT_EQ(actual.z, expected.z) << what;
}

class CurveEdit : public ::testing::Test {
 protected:
  void SetUp() override { resetEditorState(); }
  void TearDown() override { resetEditorState(); }

  // Creates the curve through the space command, as a user would, and returns the record in the
  // last slot. The tests take a new reference after each resetEditorState().
  static Curve& newCurve(CurveType type) {
    newCurveType = type;
    keys.down[vk::Space] = 1;
    applyCommands();
    return *curves[curveCount - 1];
  }

  // One editing step with the pointer at p, clicked or not.
  static void step(Curve& curve, Pointer p, bool click) {
    pointerPos = {p.x, p.y};
    keys.down[vk::LeftButton] = click ? 1 : 0;
    curve.editCurve();
    // editCurve() leaves the button down, so it is released here; otherwise the click would still
    // be held for whatever runs next.
    keys.down[vk::LeftButton] = 0;
  }

  static void clicks(Curve& curve, const std::vector<Pointer>& at) {
    for (Pointer p : at) step(curve, p, true);
  }
};

// StateTable and the allocation test take the first clicksBefore entries, so the list must stay at
// least as long as the largest such value, now 6.
const std::vector<Pointer> clickSpots = {{100, 500}, {150, 450}, {300, 480}, {350, 300}, {500, 400},
                                         {520, 350}, {600, 200}, {650, 250}};

// In the state names n is pointCount and m is tangentCount. Ferguson clicks alternate between a
// point and its tangent, so clicksBefore = 5 gives n = 3 and m = 2.
struct StateCase {
  const char* state;
  CurveType type;
  int clicksBefore;
  bool finishedBefore;
  bool click;
  int32_t pointsAfter, tangentsAfter;
  // One word per batch, in drawing order: S for a strip or L for separate lines, the vertex count,
  // then the colour's letter. "S101w L6b" is a white strip of 101 vertices followed by three blue
  // lines.
  const char* drawn;
};

// An open Ferguson curve with n = m + 1 previews its newest segment with 101 vertices, while
// segments with both tangents get 51. Finishing drops the guides and the preview, leaving m - 1
// segments: n = 3, m = 2 draws one strip, and m = 1 draws nothing.
TEST_F(CurveEdit, StateTable) {
  const StateCase cases[] = {
      {"Bezier n=0, no click", Bezier, 0, false, false, 0, 0, ""},
      {"Bezier n=0, click", Bezier, 0, false, true, 1, 0, "S101w S2b"},
      {"Bezier n=2, no click", Bezier, 2, false, false, 2, 0, "S101w S3b"},
      {"Bezier n=2, click", Bezier, 2, false, true, 3, 0, "S101w S4b"},
      {"Bezier finished n=0", Bezier, 0, true, true, 0, 0, ""},
      {"Bezier finished n=3, click ignored", Bezier, 3, true, true, 3, 0, "S101w"},
      {"Ferguson n=m=0, no click", Ferguson, 0, false, false, 0, 0, ""},
      {"Ferguson n=m=0, click", Ferguson, 0, false, true, 1, 0, "L2r"},
      {"Ferguson n=1 m=0, no click", Ferguson, 1, false, false, 1, 0, "L2r"},
      {"Ferguson n=1 m=0, click", Ferguson, 1, false, true, 1, 1, "L2b L2r"},
      {"Ferguson n=m=1, no click", Ferguson, 2, false, false, 1, 1, "L2b L2r"},
      {"Ferguson n=m=1, click", Ferguson, 2, false, true, 2, 1, "S101w L6b L2r"},
      {"Ferguson n=2 m=1, no click", Ferguson, 3, false, false, 2, 1, "S101w L6b L2r"},
      {"Ferguson n=2 m=1, click", Ferguson, 3, false, true, 2, 2, "L2b S51w L6b"},
      {"Ferguson n=m=2, click", Ferguson, 4, false, true, 3, 2, "S101w L6b S51w L6b"},
      {"Ferguson n=3 m=2, no click", Ferguson, 5, false, false, 3, 2, "S101w L6b S51w L6b"},
      {"Ferguson n=m=3, no click", Ferguson, 6, false, false, 3, 3, "L2b S51w L6b S51w L6b"},
      {"Ferguson finished n=m=3", Ferguson, 6, true, true, 3, 3, "S51w S51w"},
      {"Ferguson finished while a tangent is due", Ferguson, 5, true, false, 3, 2, "S51w"},
      {"Ferguson finished with one tangent", Ferguson, 2, true, false, 1, 1, ""},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.state);
    resetEditorState();
    Curve& curve = newCurve(c.type);
    clicks(curve, std::vector<Pointer>(clickSpots.begin(), clickSpots.begin() + c.clicksBefore));
    // Set directly rather than with the right button, so that the state is reached without running
    // another command step.
    curve.finished = c.finishedBefore;
    // Discards the batches of the preparing clicks, so the summary covers the single step under
    // test.
    recordingGl::reset();
    step(curve, {400, 100}, c.click);
    EXPECT_EQ(curve.pointCount, c.pointsAfter);
    EXPECT_EQ(curve.tangentCount, c.tangentsAfter);
    EXPECT_EQ(batchSummary(), c.drawn);
    const ScenePoint colour = recordingGl::currentColour();
    EXPECT_EQ(colourLetter(colour), 'w') << "every drawing leaves the colour white";
  }
}

TEST_F(CurveEdit, BezierClickStoresThePointAndTheRubberBandFollowsThePointer) {
  Curve& curve = newCurve(Bezier);
  step(curve, {10, 20}, true);
  ASSERT_EQ(curve.pointCount, 1);
  expectPoint(curve.points[0], scene({10, 20}), "placed point");
  // The slot just past pointCount holds the pointer position, so the array has room for pointCount
  // + 1 points. The next click fixes that slot and the rubber band moves on to the following one.
  expectPoint(curve.points[1], scene({10, 20}), "rubber band at the new point");

  step(curve, {30, 40}, true);
  // This position lies outside the scene on both axes: it maps to (-7, -101) and must be kept
  // without clamping.
  step(curve, {-7, 700}, false);
  ASSERT_EQ(curve.pointCount, 2);
  expectPoint(curve.points[1], scene({30, 40}), "second point");
  expectPoint(curve.points[2], scene({-7, 700}), "rubber band outside the scene");

  // The control polygon drawn is exactly the placed points followed by the pointer.
  const std::vector<DrawBatch> batches = recordingGl::batches();
  // The curve's strip is drawn first and the control polygon last. The reference points into the
  // local vector, which has to outlive it.
  const DrawBatch& polygon = batches.back();
  ASSERT_EQ(polygon.vertices.size(), 3u);
  expectPoint(polygon.vertices[2], {-7.0f, -101.0f, 0.0f}, "polygon ends at the pointer");
}

TEST_F(CurveEdit, FinishedBezierKeepsThePointerOfItsLastFrameAsLastControlPoint) {
  Curve& curve = newCurve(Bezier);
  clicks(curve, {{10, 10}, {20, 20}});
  // Moves the rubber band without placing a point. Finishing then freezes it as the third control
  // point although pointCount stays 2, so the curve has to end at scene position (55, 533).
  step(curve, {55, 66}, false);
  keys.down[vk::RightButton] = 1;
  applyCommands();
  recordingGl::reset();
  // Neither the new pointer position nor the click may reach a finished curve.
  step(curve, {300, 300}, true);
  EXPECT_EQ(curve.pointCount, 2);
  const std::vector<ScenePoint> strip = recordingGl::batches().at(0).vertices;
  expectPoint(strip.back(), scene({55, 66}), "the curve ends where the pointer was when finished");
}

TEST_F(CurveEdit, FergusonTangentIsTheVectorFromTheLastPointToTheSecondClick) {
  Curve& curve = newCurve(Ferguson);
  clicks(curve, {{100, 100}, {130, 60}});
  ASSERT_EQ(curve.tangentCount, 1);
  // In scene coordinates the clicks are (100, 499) and (130, 539), so the vector is (30, 40). Its
  // y is positive because the second click is higher on the screen.
  EXPECT_EQ(curve.tangents[0].x, 30.0f);
  EXPECT_EQ(curve.tangents[0].y, 40.0f);
  EXPECT_EQ(curve.tangents[0].z, 0.0f);

  // A tangent click on the point itself gives a zero vector.
  clicks(curve, {{200, 200}, {200, 200}});
  EXPECT_EQ(curve.tangents[1].x, 0.0f);
  EXPECT_EQ(curve.tangents[1].y, 0.0f);

  // While one tangent exists, its red line from points[0] to points[0] + tangents[0] is drawn.
  resetEditorState();
  Curve& single = newCurve(Ferguson);
  clicks(single, {{100, 100}, {130, 60}});
  recordingGl::reset();
  step(single, {400, 400}, false);
  const std::vector<DrawBatch> batches = recordingGl::batches();
  // Stops the test before batches[1] is read if a line is missing.
  ASSERT_EQ(batches.size(), 2u);
  expectPoint(batches[0].vertices[0], scene({100, 100}), "blue line from the last point");
  expectPoint(batches[0].vertices[1], scene({400, 400}), "blue line to the pointer");
  // The tip is the point plus its tangent, (100, 499) + (30, 40) = (130, 539), which is exactly
  // where the second click was.
  expectPoint(batches[1].vertices[1], scene({130, 60}), "red tangent line tip");
}

TEST_F(CurveEdit, ASingleLineSetsItsColourInsideTheBatchAndWhiteBeforeItEnds) {
  Curve& curve = newCurve(Ferguson);
  clicks(curve, {{100, 100}});
  recordingGl::reset();
  step(curve, {120, 80}, false);  // the red line towards the first tangent vector
  const std::vector<GlCall>& calls = recordingGl::calls();
  const std::vector<GlOp> ops = recordingGl::ops();
  const std::vector<GlOp> expected = {GlOp::Begin,     GlOp::Color3f,   GlOp::Vertex3fv,
                                      GlOp::Vertex3fv, GlOp::Color3f,   GlOp::End};
  // The colour is set after Begin and restored before End, so whatever is drawn next starts in
  // white. The assertion also guards the indexed reads of calls[0] to calls[4] below.
  ASSERT_EQ(ops, expected);
  EXPECT_EQ(calls[0].i[0], GL_LINES);
  EXPECT_EQ(colourLetter({calls[1].f[0], calls[1].f[1], calls[1].f[2]}), 'r');
  expectPoint({calls[2].f[0], calls[2].f[1], calls[2].f[2]}, scene({100, 100}), "from the point");
  expectPoint({calls[3].f[0], calls[3].f[1], calls[3].f[2]}, scene({120, 80}), "to the pointer");
  EXPECT_EQ(colourLetter({calls[4].f[0], calls[4].f[1], calls[4].f[2]}), 'w');
}

TEST_F(CurveEdit, PreviewSegmentEndsWithAZeroTangentInTheFrameOfThePointClick) {
  Curve& curve = newCurve(Ferguson);
  // These clicks give point 0 and its tangent, so the next click is due to place point 1.
  clicks(curve, {{100, 300}, {150, 300}});
  recordingGl::reset();
  step(curve, {300, 300}, true);  // places point 1; the preview's end tangent is pointer - point = 0
  const std::vector<DrawBatch> batches = recordingGl::batches();
  ASSERT_GE(batches.size(), 2u);
  // Batch 0 is the preview strip and batch 1 its guides: three lines of two vertices each. The
  // last pair is the end tangent, which runs from point 1 to the pointer, and both are at (300,
  // 300) in this frame.
  const DrawBatch& guides = batches[1];
  ASSERT_EQ(guides.vertices.size(), 6u);
  expectPoint(guides.vertices[5], guides.vertices[4], "the end tangent line has zero length");
}

// The button must survive the first editCurve() call, or the second curve would miss the click.
// Three clicks make three Bezier points, but point, tangent, point for the Ferguson curve.
TEST_F(CurveEdit, OneClickFeedsABezierAndAFergusonCurveAlike) {
  Curve& bezier = newCurve(Bezier);
  // The first reference stays valid because curves holds pointers to records, so adding a curve
  // does not move the earlier one.
  Curve& ferguson = newCurve(Ferguson);
  for (Pointer p : {Pointer{10, 10}, Pointer{20, 20}, Pointer{30, 30}}) {
    pointerPos = {p.x, p.y};
    keys.down[vk::LeftButton] = 1;
    bezier.editCurve();
    ferguson.editCurve();
    keys.down[vk::LeftButton] = 0;
  }
  EXPECT_EQ(bezier.pointCount, 3);
  EXPECT_EQ(ferguson.pointCount, 2);
  EXPECT_EQ(ferguson.tangentCount, 1);
}

// Growing must not touch the existing array until the new one has been obtained. The Ferguson rows
// differ by one click: after 2 clicks a point is due, after 3 a tangent, so each of the two arrays
// fails once.
TEST_F(CurveEdit, AClickThatCannotGrowAnArrayIsDroppedAndNothingIsLost) {
  struct OomCase {
    const char* name;
    CurveType type;
    int clicksBefore;
  };
  for (const OomCase c : {OomCase{"Bezier, first point", Bezier, 0}, OomCase{"Bezier, later point", Bezier, 2},
                          OomCase{"Ferguson, point", Ferguson, 2}, OomCase{"Ferguson, tangent", Ferguson, 3}}) {
    SCOPED_TRACE(c.name);
    resetEditorState();
    Curve& curve = newCurve(c.type);
    clicks(curve, std::vector<Pointer>(clickSpots.begin(), clickSpots.begin() + c.clicksBefore));
    // This copies the counts and the array pointers but not the arrays, which lets the test check
    // below that the same array is still in use. The point values are therefore saved separately
    // in the next step.
    const Curve before = curve;
    const std::vector<ScenePoint> pointsBefore(curve.points, curve.points + curve.pointCount);

    recordingGl::reset();
    // The reference drawing uses the same pointer position as the failing click, so any difference
    // between the two summaries comes from the click alone.
    step(curve, {400, 100}, false);
    const std::string drawnWithoutClick = batchSummary();
    recordingGl::reset();
    failingAllocation::failNextOnly();  // the array growth; the drawing's own scratch still succeeds
    step(curve, {400, 100}, true);
    failingAllocation::allowAll();

    EXPECT_EQ(curve.pointCount, before.pointCount);
    EXPECT_EQ(curve.tangentCount, before.tangentCount);
    EXPECT_EQ(curve.points, before.points) << "the old array is kept";
    EXPECT_EQ(curve.tangents, before.tangents);
    for (int32_t i = 0; i < before.pointCount; ++i) expectPoint(curve.points[i], pointsBefore[i], "kept point");
    EXPECT_EQ(batchSummary(), drawnWithoutClick) << "drawn as if there had been no click";

    step(curve, {400, 100}, true);  // memory is back: the next click is taken as usual
    // A click adds either one point or one tangent, so the sum rises by exactly 1 for both curve
    // types.
    EXPECT_EQ(curve.pointCount + curve.tangentCount, before.pointCount + before.tangentCount + 1);
  }
}

}  // namespace
