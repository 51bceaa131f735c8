// Edit mode through the real frame: which handle a press takes, how the point follows, what a
// Ferguson point takes along, the click without a move, and what the curves still being built do.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editing/editing_keys.h"
#include "editing/hand_editing.h"
#include "editor/curve.h"
#include "editor/curve_journal.h"
#include "editor/frame.h"
#include "history/curve_history.h"
#include "instruments/instruments.h"
#include "sharing/open_drawing.h"
#include "tests/support/editor_state.h"

namespace {

class HandEditing : public ::testing::Test {
 protected:
  void SetUp() override {
    resetEditorState();
    frameEditingStep = stepEditingKeys;
    frameHandlesStep = [] { drawEditMode(false); };
    curveChangeComing = putDownHeldPoint;
    resetHandEditing();
    startCurveHistory();
  }
  void TearDown() override {
    stopCurveHistory();
    resetHandEditing();
    frameEditingStep = nullptr;
    frameHandlesStep = nullptr;
    curveChangeComing = nullptr;
    resetEditorState();
  }

  static void open(const char* text) { ASSERT_TRUE(openDrawingText(text, std::strlen(text))); }
  // A pass with the pointer at a scene point, as the main loop makes it.
  static void passAt(int32_t x, int32_t y) {
    fakePlatform::setPointer(x, 599 - y);
    beginFrameInput();
    recordingGl::reset();
    drawFrame();
    releaseTappedKeys();
  }
  static void tap(int code) {
    setKeyState(static_cast<uint64_t>(code), true);
    setKeyState(static_cast<uint64_t>(code), false);
  }
  static void drag(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    setKeyState(vk::LeftButton, true);
    passAt(x0, y0);
    passAt((x0 + x1) / 2, (y0 + y1) / 2);
    passAt(x1, y1);
    setKeyState(vk::LeftButton, false);
    passAt(x1 + 50, y1 + 50);  // a move seen with the release is not the drag's
  }
  static ScenePoint point(int slot, int index) { return curves[slot]->points[index]; }
  static ScenePoint tangent(int slot, int index) { return curves[slot]->tangents[index]; }
};

void expectAt(const ScenePoint& p, float x, float y) {
  EXPECT_EQ(p.x, x);
  EXPECT_EQ(p.y, y);
}

TEST_F(HandEditing, APressTakesTheNearestHandleWithinEightUnitsAndTheCurveDrawnLastOnATie) {
  open("splinora drawing 1\n"
       "bezier finished 100 100 200 300 300 100\n"
       "bezier finished 100 100 250 250 400 100\n");
  tap(vk::E);
  passAt(0, 0);
  struct Case {
    int32_t pressX, pressY;
    int slot, index;  // -1: nothing taken
  };
  const Case cases[] = {
      {100, 100, 1, 0},  // the same spot on both curves: the one drawn last
      {205, 305, 0, 1},  // 7.07 units away
      {206, 306, -1, 0},  // 8.49: too far
      {200, 292, 0, 1},  // exactly 8
      {252, 252, 1, 1},
      {300, 108, 0, 2},  // a finished curve's last point is a handle too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pressX) + ", " + std::to_string(c.pressY));
    const ScenePoint before0 = point(0, 1);
    drag(c.pressX, c.pressY, c.pressX + 10, c.pressY - 20);
    if (c.slot < 0) {
      expectAt(point(0, 1), before0.x, before0.y);
      EXPECT_EQ(undoableSteps(), 1);  // the drawing opened, nothing more
      continue;
    }
    // The handle moved by the pointer's move, wherever within reach the press was.
    EXPECT_EQ(undoableSteps(), 2);
    EXPECT_TRUE(undoCurveChange());
    const ScenePoint was = point(c.slot, c.index);
    EXPECT_TRUE(redoCurveChange());
    expectAt(point(c.slot, c.index), was.x + 10, was.y - 20);
    EXPECT_TRUE(undoCurveChange());
  }
}

TEST_F(HandEditing, AFergusonPointTakesItsVectorEndAlongAndTheEndAloneTurnsTheVector) {
  open("splinora drawing 1\nferguson finished 100 100 300 100 | 50 50 0 80\n");
  tap(vk::E);
  passAt(0, 0);
  drag(100, 100, 120, 90);  // the point
  expectAt(point(0, 0), 120, 90);
  expectAt(tangent(0, 0), 50, 50);  // the end moved with it
  drag(300, 180, 340, 180);  // the second vector's end
  expectAt(point(0, 1), 300, 100);
  expectAt(tangent(0, 1), 40, 80);
}

TEST_F(HandEditing, AClickWithoutMovingPicksThePointUpAndTheNextClickPutsItDown) {
  open("splinora drawing 1\nbezier finished 100 100 200 300 300 100\n");
  tap(vk::E);
  passAt(0, 0);
  tap(vk::LeftButton);  // press and release before one frame: a click
  passAt(200, 300);
  passAt(230, 280);
  expectAt(point(0, 1), 230, 280);  // carried with no button held
  passAt(250, 260);
  EXPECT_EQ(undoableSteps(), 1);  // nothing recorded while it is carried
  tap(vk::LeftButton);
  passAt(260, 250);
  expectAt(point(0, 1), 260, 250);
  EXPECT_EQ(undoableSteps(), 2);
  passAt(400, 400);
  expectAt(point(0, 1), 260, 250);  // put down: it no longer follows
  EXPECT_TRUE(undoCurveChange());
  expectAt(point(0, 1), 200, 300);
}

// In edit mode no click places a point: a curve being built goes on following the pointer with its
// rubber band and keeps its placed points; the right button still finishes it.
TEST_F(HandEditing, CurvesBeingBuiltFollowThePointerButTakeNoClick) {
  tap(vk::Space);
  passAt(0, 0);
  tap(vk::LeftButton);
  passAt(100, 100);
  tap(vk::E);
  passAt(0, 0);
  tap(vk::LeftButton);
  passAt(500, 500);  // away from every handle
  EXPECT_EQ(curves[0]->pointCount, 1);
  expectAt(point(0, 1), 500, 500);  // the rubber band
  drag(100, 100, 110, 120);
  expectAt(point(0, 0), 110, 120);
  EXPECT_FALSE(curves[0]->finished);
  tap(vk::RightButton);
  passAt(300, 200);
  EXPECT_TRUE(curves[0]->finished);
}

// Every handle drawn: one batch of squares over the curves, and the dragged point's curve drawn from
// its new place in the same frame; with edit mode off, no handle.
TEST_F(HandEditing, HandlesShowOnEveryPointAndTheCurveFollowsInTheSameFrame) {
  open("splinora drawing 1\nbezier finished 100 100 200 300 300 100\nferguson finished 400 100 600 100 | 0 50 0 50\n");
  passAt(0, 0);
  const size_t plain = recordingGl::batches().size();
  tap(vk::E);
  passAt(0, 0);
  const std::vector<DrawBatch> edited = recordingGl::batches();
  // The handles' batch: 3 Bezier points, 2 Ferguson points, 2 vector ends, 8 vertices each, in green.
  bool found = false;
  for (const DrawBatch& b : edited)
    if (b.mode == GL_LINES && b.vertices.size() == 7 * 8 && b.colours[0].y == 1.0f && b.colours[0].x == 0.0f) found = true;
  EXPECT_TRUE(found);
  EXPECT_GT(edited.size(), plain);

  setKeyState(vk::LeftButton, true);
  passAt(100, 100);
  passAt(130, 140);
  // The Bezier curve is the first strip drawn: it starts at the point where the pointer has it now.
  for (const DrawBatch& b : recordingGl::batches()) {
    if (b.mode != GL_LINE_STRIP) continue;
    expectAt(b.vertices.front(), 130, 140);
    break;
  }
  setKeyState(vk::LeftButton, false);
  passAt(130, 140);
  tap(vk::E);
  passAt(0, 0);
  EXPECT_EQ(recordingGl::batches().size(), plain);
}

// The edit mode's line is text, which leaves its translation behind: every stroke drawn after it in the
// frame (the instruments' construction, the cells cleared under their text) is drawn untranslated.
TEST_F(HandEditing, NoStrokeIsDrawnWhereTheTextLeftItsTranslation) {
  open("splinora drawing 1\nbezier finished 100 100 200 300 300 100 400 150\n");
  frameInstrumentsStep = stepInstruments;
  tap(vk::E);
  tap(vk::T);
  passAt(500, 500);
  passAt(510, 500);
  frameInstrumentsStep = nullptr;
  bool translated = false;
  int strokes = 0;
  for (GlOp op : recordingGl::ops()) {
    if (op == GlOp::LoadIdentity) translated = false;
    if (op == GlOp::Translatef) translated = true;
    if (op == GlOp::Begin) {
      EXPECT_FALSE(translated) << "stroke " << strokes;
      ++strokes;
    }
  }
  EXPECT_GT(strokes, 5);  // the crosshair, the curve, the handles, the construction's levels
}

}  // namespace
