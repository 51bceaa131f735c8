// The key table takes every code below 256 and nothing beyond it, never loses a quick tap, and
// knows whether Shift was down at some moment of a press, however quick the chord.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "instruments/instrument_state.h"
#include "system/input_state.h"
#include "tests/support/editor_state.h"

namespace {

TEST(KeyTable, RecordsDownAndUpForEveryCodeInTheTable) {
  resetKeyTable();
  for (int code : {0, 1, 0x1B, 0x70, 255}) {
    setKeyState(static_cast<uint64_t>(code), true);
    EXPECT_EQ(keys.down[code], 1) << code;
    beginFrameInput();  // a frame is drawn with the press
    releaseTappedKeys();
    setKeyState(static_cast<uint64_t>(code), false);
    EXPECT_EQ(keys.down[code], 0) << code;
  }
}

TEST(KeyTable, CodesOfTheTableSizeAndBeyondWriteNothing) {
  resetKeyTable();
  for (uint64_t code : {uint64_t{256}, uint64_t{257}, uint64_t{0x10000}, uint64_t{1} << 40, ~uint64_t{0}}) {
    setKeyState(code, true);
    setKeyState(code, false);
    releaseTappedKeys();
    for (int i = 0; i < 256; ++i) ASSERT_EQ(keys.down[i], 0) << "code " << code << " wrote entry " << i;
  }
}

TEST(KeyTable, ATapReleasedBeforeAnyFrameStaysDownUntilAFrameHasSeenIt) {
  resetKeyTable();
  setKeyState(vk::LeftButton, true);
  setKeyState(vk::LeftButton, false);
  EXPECT_EQ(keys.down[vk::LeftButton], 1);
  beginFrameInput();
  EXPECT_EQ(keys.down[vk::LeftButton], 1) << "the frame must be drawn with the press";
  releaseTappedKeys();
  EXPECT_EQ(keys.down[vk::LeftButton], 0);
  // The next release of a press that a frame has seen is not held back.
  setKeyState(vk::Space, true);
  beginFrameInput();
  releaseTappedKeys();
  setKeyState(vk::Space, false);
  EXPECT_EQ(keys.down[vk::Space], 0);
}

TEST(KeyTable, APressAfterAHeldBackReleaseKeepsTheKeyDown) {
  resetKeyTable();
  setKeyState(vk::H, true);
  setKeyState(vk::H, false);
  setKeyState(vk::H, true);  // pressed again before any frame: now really held
  beginFrameInput();
  releaseTappedKeys();
  EXPECT_EQ(keys.down[vk::H], 1);
  setKeyState(vk::H, false);
  EXPECT_EQ(keys.down[vk::H], 0);
}

// A browser delivers events while the page waits for its next frame, after the frame was drawn:
// such a tap must survive the end of that pass and be seen by the next frame.
TEST(KeyTable, ATapThatCameAfterTheFrameWasDrawnWaitsForTheNextFrame) {
  resetKeyTable();
  setKeyState(vk::Space, true);  // an earlier tap, seen by the frame about to be drawn
  setKeyState(vk::Space, false);
  beginFrameInput();
  setKeyState(vk::Two, true);  // while the frame is presented
  setKeyState(vk::Two, false);
  releaseTappedKeys();
  EXPECT_EQ(keys.down[vk::Space], 0) << "the frame drawn with the first tap has let it go";
  EXPECT_EQ(keys.down[vk::Two], 1) << "no frame has been drawn with the second tap yet";
  beginFrameInput();
  EXPECT_EQ(keys.down[vk::Two], 1);
  releaseTappedKeys();
  EXPECT_EQ(keys.down[vk::Two], 0);
}

// Messages and frames as the main loop interleaves them: "S+" Shift down, "R-" Right up, "L+" Left
// down, "F" a frame (its input begun, the instruments' keys applied, its taps let go).
void play(const std::string& steps) {
  std::istringstream words(steps);
  std::string word;
  while (words >> word) {
    if (word == "F") {
      beginFrameInput();
      applyInstrumentKeys();
      releaseTappedKeys();
      continue;
    }
    const int code = word[0] == 'S' ? vk::Shift : (word[0] == 'R' ? vk::Right : vk::Left);
    setKeyState(static_cast<uint64_t>(code), word[1] == '+');
  }
}

TEST(ShiftChords, ShiftDownAtAnyMomentOfTheArrowsPressMakesTheFineStep) {
  struct Case {
    const char* steps;
    double startT;
    double t;
  };
  const Case cases[] = {
      {"S+ R+ R- S- F", 0.5, 0.51},          // the whole chord before one frame
      {"S+ F R+ S- R- F", 0.5, 0.51},        // Shift seen earlier, let go before a frame saw the arrow
      {"S+ F R+ R- S- F", 0.5, 0.51},
      {"R+ S+ S- R- F", 0.5, 0.51},          // Shift came and went within the arrow's press
      {"R+ F S+ S- R- F", 0.5, 0.51},        // Shift after the frame that stepped: the step is made fine
      {"R+ F S+ F R- S- F", 0.5, 0.51},
      {"L+ F S+ S- L- F", 0.5, 0.49},
      {"R+ F S+ S- R- F", 0.98, 0.99},       // from where the clamped step began
      {"R+ R- F", 0.5, 0.55},                // no Shift
      {"R+ F R- S+ S- F", 0.5, 0.55},        // Shift after the arrow was let go
      {"S+ F S- F R+ R- F", 0.5, 0.55},      // Shift let go before the arrow
      {"R+ F L+ L- F S+ S- R- F", 0.5, 0.5},  // t moved since the step: no later step is undone
      // Auto-repeat: each down a press of its own, fine while Shift is down at it.
      {"S+ R+ F R+ F S- R+ F R- F", 0.5, 0.57},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    resetEditorState();
    instrumentState.t = c.startT;
    play(c.steps);
    EXPECT_EQ(instrumentState.t, c.t);
  }
}

// The page's fine-step buttons mark their press instead of pressing Shift, so a Shift the user holds
// on the keyboard stays held, and one that is up stays up.
TEST(ShiftChords, APressMarkedAsMadeWithShiftStepsFineAndLeavesShiftAsItIs) {
  for (const bool userHoldsShift : {false, true}) {
    SCOPED_TRACE(userHoldsShift ? "Shift held" : "Shift up");
    resetEditorState();
    if (userHoldsShift) play("S+ F");
    setKeyState(vk::Right, true);
    markPressWithShift(vk::Right);
    setKeyState(vk::Right, false);
    play("F F");
    EXPECT_EQ(instrumentState.t, 0.51);
    EXPECT_EQ(keys.down[vk::Shift], userHoldsShift ? 1 : 0);
    play("R+ R- F");  // the next press is not marked
    EXPECT_EQ(instrumentState.t, userHoldsShift ? 0.52 : 0.56);
  }
}

TEST(ShiftChords, EachDownMessageIsAPressAndCodesOutsideTheTableHaveNone) {
  resetKeyTable();
  EXPECT_EQ(keyPressCount(vk::Right), 0u);
  play("R+ R+ R-");
  EXPECT_EQ(keyPressCount(vk::Right), 2u);
  for (int code : {-1, 256, 1 << 20}) {
    markPressWithShift(code);  // writes nothing
    EXPECT_FALSE(shiftDuringPress(code));
    EXPECT_EQ(keyPressCount(code), 0u);
  }
}

}  // namespace
