// The key table takes every code below 256 and nothing beyond it, and never loses a quick tap.
#include <gtest/gtest.h>

#include "system/input_state.h"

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

}  // namespace
