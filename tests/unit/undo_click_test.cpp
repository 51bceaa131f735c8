// Backspace: the last click taken back from every unfinished curve, drawn as if it never happened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/curve.h"
#include "editor/frame.h"
#include "tests/support/editor_state.h"

namespace {

struct Spot {
  int32_t x, y;  // desktop pixels
};

const Spot clickSpots[] = {{100, 500}, {150, 450}, {300, 480}, {350, 300}, {500, 400}, {520, 350}, {600, 200}};

class UndoClick : public ::testing::Test {
 protected:
  void SetUp() override { resetEditorState(); }
  void TearDown() override { resetEditorState(); }

  // One frame with the pointer at p; the codes are pressed for it.
  static void frameAt(Spot p, std::initializer_list<int> codes = {}) {
    fakePlatform::setPointer(p.x, p.y);
    for (int code : codes) keys.down[code] = 1;
    drawFrame();
  }

  // A curve of the type begun, then `clicks` clicks at the spots, each in a frame of its own.
  static void build(CurveType type, int clicks) {
    newCurveType = type;
    frameAt({0, 0}, {vk::Space});
    for (int k = 0; k < clicks; ++k) frameAt(clickSpots[k], {vk::LeftButton});
  }

  // Every vertex and colour of one frame drawn with the pointer elsewhere.
  static std::string drawnElsewhere() {
    recordingGl::reset();
    frameAt({400, 100});
    std::string out;
    for (const DrawBatch& b : recordingGl::batches()) {
      if (b.mode == GL_QUADS) continue;  // the text, which shows the same pointer in both
      out += std::to_string(b.mode) + ":";
      for (std::size_t v = 0; v < b.vertices.size(); ++v)
        out += std::to_string(b.vertices[v].x) + "," + std::to_string(b.vertices[v].y) + "," +
               std::to_string(b.colours[v].x + 2 * b.colours[v].y + 4 * b.colours[v].z) + " ";
      out += "\n";
    }
    return out;
  }
};

// For both types and every state a few clicks reach (a Ferguson curve alternates points and
// vectors), k clicks and Backspace draw exactly what k - 1 clicks draw, and hold the same counts.
TEST_F(UndoClick, TakesBackTheLastClickOfEveryStateAsIfItNeverHappened) {
  for (CurveType type : {Bezier, Ferguson}) {
    for (int k = 1; k <= 7; ++k) {
      SCOPED_TRACE((type == Bezier ? "Bezier, clicks " : "Ferguson, clicks ") + std::to_string(k));
      resetEditorState();
      build(type, k - 1);
      const std::string expected = drawnElsewhere();
      const int32_t points = curves[0]->pointCount, tangents = curves[0]->tangentCount;

      resetEditorState();
      build(type, k);
      frameAt(clickSpots[k - 1], {vk::Back});
      EXPECT_EQ(keys.down[vk::Back], 0);
      EXPECT_EQ(curves[0]->pointCount, points);
      EXPECT_EQ(curves[0]->tangentCount, tangents);
      EXPECT_EQ(drawnElsewhere(), expected);
    }
  }
}

TEST_F(UndoClick, AnEmptiedCurveWaitsForItsFirstClickAgainAndTakesIt) {
  build(Ferguson, 1);
  frameAt({0, 0}, {vk::Back});
  ASSERT_EQ(curveCount, 1);
  EXPECT_EQ(curves[0]->pointCount, 0);
  EXPECT_EQ(curves[0]->points, nullptr);  // freed, as the set frees only arrays in use
  frameAt({0, 0}, {vk::Back});            // nothing left to take back: stays
  EXPECT_EQ(curveCount, 1);
  frameAt(clickSpots[3], {vk::LeftButton});
  ASSERT_EQ(curves[0]->pointCount, 1);
  EXPECT_EQ(curves[0]->points[0].x, 350.0f);
  EXPECT_EQ(curves[0]->points[0].y, 299.0f);
}

TEST_F(UndoClick, ReachesEveryUnfinishedCurveAndNoFinishedOne) {
  build(Bezier, 3);
  frameAt({0, 0}, {vk::RightButton});  // the first curve finished
  build(Bezier, 2);
  newCurveType = Ferguson;
  frameAt({0, 0}, {vk::Space});
  frameAt(clickSpots[4], {vk::LeftButton});  // one click feeds both open curves
  frameAt({0, 0}, {vk::Back});
  ASSERT_EQ(curveCount, 3);
  EXPECT_TRUE(curves[0]->finished);
  EXPECT_EQ(curves[0]->pointCount, 3);
  EXPECT_EQ(curves[1]->pointCount, 2);
  EXPECT_EQ(curves[2]->pointCount, 0);
}

}  // namespace
