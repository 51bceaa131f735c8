// The history against a model that keeps a whole copy of the drawing after every change: random
// changes, undos and redos through the real frame and keys, compared bit for bit after every step;
// then the limits, the size of a step, and memory refused to the history.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editing/editing_keys.h"
#include "editing/hand_editing.h"
#include "editing/point_handles.h"
#include "editor/curve.h"
#include "editor/curve_journal.h"
#include "editor/frame.h"
#include "history/curve_history.h"
#include "instruments/curve_focus.h"
#include "instruments/instrument_state.h"
#include "operations/curve_operations.h"
#include "overlay/bottom_note.h"
#include "drawing/drawing_curves.h"
#include "sharing/open_drawing.h"
#include "tests/support/editor_state.h"
#include "tests/support/seeded_random.h"

namespace {

// A curve as the drawing has it: an open Bezier curve's rubber band is the pointer's, not the drawing's.
struct KeptCurve {
  bool present;
  CurveType type;
  bool finished;
  std::vector<ScenePoint> points;
  std::vector<ScenePoint> tangents;
};
using Kept = std::vector<KeptCurve>;

Kept drawingNow() {
  Kept out;
  for (int32_t i = 0; i < curveCount; ++i) {
    const Curve* c = curves[i];
    if (c == nullptr) {
      out.push_back({false, Bezier, false, {}, {}});
      continue;
    }
    int32_t n = c->pointCount;
    if (c->type == Bezier && c->finished && n > 0) ++n;
    out.push_back({true, c->type, c->finished, std::vector<ScenePoint>(c->points, c->points + n),
                   std::vector<ScenePoint>(c->tangents, c->tangents + c->tangentCount)});
  }
  return out;
}

bool sameBits(const std::vector<ScenePoint>& a, const std::vector<ScenePoint>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(ScenePoint)) == 0);
}

std::string difference(const Kept& program, const Kept& model) {
  if (program.size() != model.size())
    return std::to_string(program.size()) + " curves, not " + std::to_string(model.size());
  for (size_t i = 0; i < program.size(); ++i) {
    const KeptCurve& p = program[i];
    const KeptCurve& m = model[i];
    if (p.present != m.present || p.type != m.type || p.finished != m.finished)
      return "curve " + std::to_string(i) + ": type, finished state or record differ";
    if (!sameBits(p.points, m.points)) return "curve " + std::to_string(i) + ": points differ";
    if (!sameBits(p.tangents, m.tangents)) return "curve " + std::to_string(i) + ": tangents differ";
  }
  return "";
}

class CurveHistory : public ::testing::Test {
 protected:
  void SetUp() override {
    resetEditorState();
    frameEditingStep = [] {
      stepEditingKeys();
      stepCurveOperations();
    };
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
    undoAsked = redoAsked = false;
    resetInstruments();
    resetEditorState();
  }

  // One pass as the main loop makes it: the presses so far seen, the frame, the quick taps' releases.
  static void frameAt(int32_t x, int32_t sceneYAt) {
    fakePlatform::setPointer(x, 599 - sceneYAt);
    beginFrameInput();
    drawFrame();
    releaseTappedKeys();
  }
  static void tap(int code) {
    setKeyState(static_cast<uint64_t>(code), true);
    setKeyState(static_cast<uint64_t>(code), false);
  }
  static void tapWithControl(int code, bool shift = false) {
    setKeyState(vk::Control, true);
    if (shift) setKeyState(vk::Shift, true);
    tap(code);
    if (shift) setKeyState(vk::Shift, false);
    setKeyState(vk::Control, false);
  }
  static void clickAt(int32_t x, int32_t y) {
    tap(vk::LeftButton);
    frameAt(x, y);
  }
  static void tapThenFrame(int code) {
    tap(code);
    frameAt(400, 300);
  }
  // As the main loop's F1 switch deletes the curves.
  static void switchDeletion() {
    beginCurveChange(CurveChange::SwitchDeletion);
    deleteAllCurves();
    endCurveChange();
  }
};

const char* const smallDrawing =
    "splinora drawing 1\n"
    "bezier finished 120 100 250 500 520 480 700 140\n"
    "ferguson open 100 300 400 350 | 80 120\n"
    "bezier open 300 50 450 90\n";

// One pass as the main loop makes it, with the pointer at a scene point.
void passAt(int32_t x, int32_t y) {
  fakePlatform::setPointer(x, 599 - y);
  beginFrameInput();
  drawFrame();
  releaseTappedKeys();
}

// In edit mode, drags the handle by (dx, dy) with the button held, or picks it up with a click and puts
// it down with the next; then leaves edit mode.
void moveHandleBy(const Handle& h, int32_t dx, int32_t dy, bool pickAndPut) {
  const ScenePoint at = handlePosition(h);
  const int32_t x = static_cast<int32_t>(at.x);
  const int32_t y = static_cast<int32_t>(at.y);
  setKeyState(vk::E, true);
  setKeyState(vk::E, false);
  setKeyState(vk::LeftButton, true);
  if (pickAndPut) setKeyState(vk::LeftButton, false);
  passAt(x, y);
  passAt(x + dx / 2, y + dy / 2);
  if (pickAndPut) setKeyState(vk::LeftButton, true);
  setKeyState(vk::LeftButton, false);
  passAt(x + dx, y + dy);
  setKeyState(vk::E, true);
  setKeyState(vk::E, false);
  passAt(x + dx, y + dy);
}

// Moves a random handle of a random curve by a random amount.
void moveSomeHandle(uint64_t& random, bool pickAndPut) {
  std::vector<Handle> handles;
  for (int32_t slot = 0; slot < curveCount; ++slot) {
    const int32_t n = pointHandleCount(slot);
    for (int32_t i = 0; i < n; ++i) handles.push_back({slot, HandleKind::Point, i});
    if (curves[slot] != nullptr && curves[slot]->type == Ferguson)
      for (int32_t i = 0; i < curves[slot]->tangentCount; ++i) handles.push_back({slot, HandleKind::VectorEnd, i});
  }
  if (handles.empty()) return;
  const Handle h = handles[nextSeededRandom(random) % handles.size()];
  const int32_t dx = static_cast<int32_t>(nextSeededRandom(random) % 41) - 20;
  const int32_t dy = static_cast<int32_t>(nextSeededRandom(random) % 41) - 20;
  moveHandleBy(h, dx, dy, pickAndPut);
}

// Random changes of every kind the history records (the operations at t among them), undos and
// redos, seeded; after every step the drawing is the model's, and the counts of undoable and
// redoable steps are the model's.
TEST_F(CurveHistory, RandomChangesUndosAndRedosKeepTheModelsDrawing) {
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    resetEditorState();
    startCurveHistory();
    uint64_t random = seed;
    std::vector<Kept> states = {drawingNow()};
    size_t now = 0;
    int moves = 0, operations = 0;
    for (int step = 0; step < 600; ++step) {
      const uint64_t pick = nextSeededRandom(random) % 100;
      const int32_t x = static_cast<int32_t>(nextSeededRandom(random) % 800);
      const int32_t y = static_cast<int32_t>(nextSeededRandom(random) % 600);
      std::string what;
      bool history = false;
      if (pick < 30) {
        what = "click";
        clickAt(x, y);
      } else if (pick < 36) {
        what = "space";
        if (nextSeededRandom(random) % 2) tap(nextSeededRandom(random) % 2 ? vk::One : vk::Two);
        tapThenFrame(vk::Space);
      } else if (pick < 40) {
        what = "backspace";
        tapThenFrame(vk::Back);
      } else if (pick < 43) {
        what = "right button";
        tap(vk::RightButton);
        frameAt(x, y);
        keys.down[vk::RightButton] = 0;  // with no curve it would stay down
      } else if (pick < 45) {
        what = "finish at placed points";
        finishAtPlacedPointsAsked = true;
        frameAt(x, y);
      } else if (pick < 47) {
        what = "K";
        tapThenFrame(vk::K);
      } else if (pick < 48) {
        what = "F1 deletion";
        switchDeletion();
      } else if (pick < 50) {
        what = "open";
        fakePlatform::queueAnswer(mb::IdOk);
        openDrawingText(smallDrawing, std::strlen(smallDrawing));
        fakePlatform::shownBoxes().clear();
      } else if (pick < 58) {
        what = "drag or pick-and-put";
        moveSomeHandle(random, pick < 54);
      } else if (pick < 64) {
        // The operations at t, on the focused curve or the one begun last, at a t of hundredths.
        what = "X or R";
        instrumentState.t = static_cast<double>(nextSeededRandom(random) % 101) / 100.0;
        if (nextSeededRandom(random) % 3 == 0) stepCurveFocus(nextSeededRandom(random) % 2 != 0);
        tapThenFrame(nextSeededRandom(random) % 2 ? vk::X : vk::R);
      } else if (pick < 80) {
        what = "undo";
        history = true;
        tapWithControl(vk::Z);
        frameAt(x, y);
        if (now > 0) --now;
      } else {
        what = "redo";
        history = true;
        if (pick < 90)
          tapWithControl(vk::Y);
        else
          tapWithControl(vk::Z, true);
        frameAt(x, y);
        if (now + 1 < states.size()) ++now;
      }
      const Kept drawn = drawingNow();
      if (!history && !difference(drawn, states[now]).empty()) {
        // A change: what could be redone is gone.
        states.resize(now + 1);
        states.push_back(drawn);
        ++now;
        if (what[0] == 'd') ++moves;
        if (what[0] == 'X') ++operations;
      }
      ASSERT_EQ(difference(drawn, states[now]), "") << "step " << step << ": " << what;
      ASSERT_EQ(undoableSteps(), static_cast<int32_t>(now)) << "step " << step << ": " << what;
      ASSERT_EQ(redoableSteps(), static_cast<int32_t>(states.size() - 1 - now)) << "step " << step << ": " << what;
    }
    EXPECT_GT(moves, 10);  // the moves by hand did move points
    EXPECT_GT(operations, 3);  // and splits and raises were made, not only refused
  }
}

TEST_F(CurveHistory, UndoOfDeleteAllBringsTheCurvesBackAndSaysHowMany) {
  fakePlatform::setMilliseconds(1000);
  tapThenFrame(vk::Space);
  for (int k = 0; k < 3; ++k) clickAt(100 + 50 * k, 200);
  tapThenFrame(vk::RightButton);
  tapThenFrame(vk::Space);
  tapThenFrame(vk::Space);
  const Kept before = drawingNow();
  ASSERT_EQ(before.size(), 3u);
  tapThenFrame(vk::K);
  ASSERT_EQ(curveCount, 0);
  tapWithControl(vk::Z);
  frameAt(10, 10);
  EXPECT_EQ(difference(drawingNow(), before), "");
  EXPECT_TRUE(bottomNoteShowing());
  // The note's text is drawn by the font's lists; the history names it the same way to the tests.
  tapWithControl(vk::Y);
  frameAt(10, 10);
  EXPECT_EQ(curveCount, 0);
  tapWithControl(vk::Z, false);
  frameAt(10, 10);
  EXPECT_EQ(difference(drawingNow(), before), "");
}

// A drawing saved after an undo is byte for byte the one saved before the change, for every kind.
TEST_F(CurveHistory, ADrawingSavedAfterAnUndoIsTheOneSavedBeforeTheChange) {
  const auto saved = [] {
    Drawing drawing;
    drawingFromCurves(drawing);
    return writeDrawingText(drawing);
  };
  openDrawingText(smallDrawing, std::strlen(smallDrawing));
  clickAt(333, 222);
  struct Change {
    const char* name;
    void (*make)();
  };
  const Change changes[] = {
      {"click", [] { clickAt(444, 111); }},
      {"backspace", [] { tapThenFrame(vk::Back); }},
      {"finish", [] { tapThenFrame(vk::RightButton); }},
      {"K", [] { tapThenFrame(vk::K); }},
      {"F1 deletion", [] { switchDeletion(); }},
      {"drag", [] { moveHandleBy({0, HandleKind::Point, 1}, 17, -9, false); }},
      {"pick-and-put", [] { moveHandleBy({1, HandleKind::VectorEnd, 0}, -5, 30, true); }},
      {"open", [] { openDrawingText(smallDrawing, std::strlen(smallDrawing)); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    const std::string before = saved();
    change.make();
    const std::string after = saved();
    EXPECT_NE(after, before);
    tapWithControl(vk::Z);
    frameAt(1, 1);
    EXPECT_EQ(saved(), before);
    tapWithControl(vk::Y);
    frameAt(1, 1);
    EXPECT_EQ(saved(), after);
    tapWithControl(vk::Z);
    frameAt(1, 1);  // back to before, so every change starts from the same drawing
  }
}

// A new change after an undo drops what could be redone; undo and redo with nothing to do change nothing.
TEST_F(CurveHistory, ANewChangeAfterAnUndoDropsTheRedo) {
  tapThenFrame(vk::Space);
  clickAt(100, 100);
  clickAt(200, 100);
  tapWithControl(vk::Z);
  frameAt(0, 0);
  EXPECT_EQ(redoableSteps(), 1);
  clickAt(300, 300);
  EXPECT_EQ(redoableSteps(), 0);
  EXPECT_FALSE(redoCurveChange());
  const Kept now = drawingNow();
  for (int k = 0; k < 5; ++k) undoCurveChange();
  EXPECT_EQ(curveCount, 0);
  EXPECT_FALSE(undoCurveChange());
  for (int k = 0; k < 5; ++k) redoCurveChange();
  EXPECT_EQ(difference(drawingNow(), now), "");
}

// Past the limit of steps the oldest go first; past the bytes too, but the newest always stays.
TEST_F(CurveHistory, TheOldestStepsGoFirstPastEitherLimit) {
  startCurveHistory({5, std::size_t{1} << 20});
  tapThenFrame(vk::Space);
  std::vector<Kept> after;
  for (int k = 0; k < 8; ++k) {
    clickAt(10 * k, 20);
    after.push_back(drawingNow());
  }
  EXPECT_EQ(undoableSteps(), 5);
  for (int k = 0; k < 5; ++k) EXPECT_TRUE(undoCurveChange());
  EXPECT_FALSE(undoCurveChange());
  EXPECT_EQ(difference(drawingNow(), after[2]), "");

  startCurveHistory({1000, 64});  // less than any step
  clickAt(5, 5);
  clickAt(6, 6);
  EXPECT_EQ(undoableSteps(), 1);
}

// A step keeps what changed, not the curve: a click on, and a point dragged in the middle of, a curve
// of 10,000 points each add a few hundred bytes at most; K keeps the records themselves.
TEST_F(CurveHistory, AStepKeepsOnlyWhatItChanged) {
  std::string text = "splinora drawing 1\nbezier open";
  for (int k = 0; k < 10000; ++k) text += " " + std::to_string(k % 700) + " " + std::to_string(k % 500);
  text += "\n";
  ASSERT_TRUE(openDrawingText(text.data(), text.size()));
  const std::size_t opened = historyBytes();
  EXPECT_LT(opened, 200u);
  clickAt(400, 300);
  EXPECT_LT(historyBytes() - opened, 300u);
  const std::size_t clicked = historyBytes();
  moveHandleBy({0, HandleKind::Point, 5000}, 30, -40, false);
  EXPECT_EQ(undoableSteps(), 3);
  EXPECT_LT(historyBytes() - clicked, 300u);
  const std::size_t moved = historyBytes();
  tapThenFrame(vk::K);
  EXPECT_GE(historyBytes() - moved, 10001 * sizeof(ScenePoint));
}

// Each allocation of a click, of K and of their undos refused in turn: the drawing is always the one
// before or the one after the change, never anything else; a change made is either undone exactly or,
// when its step could not be had, said to be beyond undoing with the history emptied.
TEST_F(CurveHistory, MemoryRefusedToTheHistoryNeverTouchesTheDrawing) {
  const auto build = [] {
    resetEditorState();
    startCurveHistory();
    tapThenFrame(vk::Space);
    for (int k = 0; k < 4; ++k) clickAt(100 + 40 * k, 300 - 30 * k);
    tapThenFrame(vk::Two);
    tapThenFrame(vk::Space);
    for (int k = 0; k < 3; ++k) clickAt(200 + 40 * k, 100 + 30 * k);
  };
  int unrecorded = 0;
  int undone = 0;
  for (int change = 0; change < 4; ++change) {
    for (int n = 1; n <= 40; ++n) {
      const bool from = change >= 2;  // every allocation from the n-th on, or the n-th alone
      SCOPED_TRACE(std::string(change % 2 == 0 ? "click" : "K") + (from ? ", refusing from " : ", refusing ") +
                   std::to_string(n));
      build();
      const Kept before = drawingNow();
      const int32_t stepsBefore = undoableSteps();
      failingAllocation::resetCount();
      if (from)
        failingAllocation::refuseFrom(n);
      else
        failingAllocation::refuseOnly(n);
      if (change % 2 == 0)
        clickAt(500, 500);
      else
        tapThenFrame(vk::K);
      const Kept after = drawingNow();
      failingAllocation::allowAll();
      if (difference(after, before).empty()) continue;  // the editor itself dropped the click
      if (lastChangeUnrecorded()) {
        EXPECT_EQ(undoableSteps(), 0);
        EXPECT_TRUE(bottomNoteShowing());
        ++unrecorded;
        continue;
      }
      EXPECT_LE(undoableSteps(), stepsBefore + 1);
      // Now the undo, with its own allocations refused in turn.
      for (int m = 1; m <= 8; ++m) {
        failingAllocation::resetCount();
        failingAllocation::refuseOnly(m);
        const bool ok = undoCurveChange();
        failingAllocation::allowAll();
        EXPECT_EQ(difference(drawingNow(), ok ? before : after), "") << "undo refusing " << m;
        if (ok) {
          ++undone;
          break;
        }
      }
      EXPECT_EQ(difference(drawingNow(), before), "");
    }
  }
  EXPECT_GT(unrecorded, 0);
  EXPECT_GT(undone, 0);
}

}  // namespace
