// The key table takes every code below 256 and nothing beyond it.
#include <gtest/gtest.h>

#include <cstring>

#include "system/input_state.h"

namespace {

TEST(KeyTable, RecordsDownAndUpForEveryCodeInTheTable) {
  std::memset(keys.down, 0, sizeof keys.down);
  for (int code : {0, 1, 0x1B, 0x70, 255}) {
    setKeyState(static_cast<uint64_t>(code), true);
    EXPECT_EQ(keys.down[code], 1) << code;
    setKeyState(static_cast<uint64_t>(code), false);
    EXPECT_EQ(keys.down[code], 0) << code;
  }
}

TEST(KeyTable, CodesOfTheTableSizeAndBeyondWriteNothing) {
  std::memset(keys.down, 0, sizeof keys.down);
  for (uint64_t code : {uint64_t{256}, uint64_t{257}, uint64_t{0x10000}, uint64_t{1} << 40, ~uint64_t{0}}) {
    setKeyState(code, true);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(keys.down[i], 0) << "code " << code << " wrote entry " << i;
  }
}

}  // namespace
