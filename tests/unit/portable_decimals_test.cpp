// The page's decimals (its C++ library has no float to_chars or from_chars), built here from the same
// source with the portable path chosen: for floats of every kind within the drawing's limits, and for
// a lesson's t, a double within 0 .. 1, they are the very texts std::to_chars writes, and each reads
// back to its bits.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "drawing/decimal_number.h"
#include "drawing/drawing_text.h"
#include "tests/support/seeded_random.h"

namespace {

TEST(PortableDecimals, AreTheTextsOfToCharsAndReadBackBitForBit) {
  uint64_t state = 2024;
  int compared = 0;
  for (int i = 0; i < 400000; ++i) {
    const uint64_t r = nextSeededRandom(state);
    float v;
    if (i % 2 == 0) {
      const auto bits = static_cast<uint32_t>(r);
      std::memcpy(&v, &bits, sizeof v);  // every exponent, subnormals too
    } else {
      v = static_cast<float>(static_cast<double>(r % 4000001) / 1000.0 - 2000.0);  // scene-sized decimals
    }
    if (!(std::fabs(v) <= static_cast<float>(maxDrawingVector)) || v == 0.0f) continue;
    char mine[decimalTextRoom];
    const std::size_t n = writeShortestDecimal(v, mine);
    char theirs[decimalTextRoom];
    const std::size_t m =
        static_cast<std::size_t>(std::to_chars(theirs, theirs + sizeof theirs, v, std::chars_format::fixed).ptr - theirs);
    ASSERT_EQ(std::string(mine, n), std::string(theirs, m)) << "bits " << std::hex << (r & 0xffffffffu);
    float back = 0.0f;
    ASSERT_TRUE(readDecimal(mine, n, back));
    ASSERT_EQ(std::memcmp(&back, &v, sizeof v), 0) << std::string(mine, n);
    ++compared;
  }
  EXPECT_GT(compared, 250000);
}

TEST(PortableDecimals, ALessonsTIsTheTextOfToCharsAndReadsBackBitForBit) {
  uint64_t state = 2025;
  int compared = 0;
  for (int i = 0; i < 200000; ++i) {
    const uint64_t r = nextSeededRandom(state);
    double t;
    if (i % 2 == 0) {
      std::memcpy(&t, &r, sizeof t);  // every exponent, subnormals too
    } else {
      t = static_cast<double>(r >> 11) / 9007199254740992.0;  // uniform over 0 .. 1
    }
    if (!(t > 0.0 && t <= 1.0)) continue;
    char mine[parameterTextRoom];
    const std::size_t n = writeShortestDecimal(t, mine);
    char theirs[parameterTextRoom];
    const std::size_t m =
        static_cast<std::size_t>(std::to_chars(theirs, theirs + sizeof theirs, t, std::chars_format::fixed).ptr - theirs);
    ASSERT_EQ(std::string(mine, n), std::string(theirs, m)) << "bits " << std::hex << r;
    double back = 0.0;
    ASSERT_TRUE(readDecimal(mine, n, back));
    ASSERT_EQ(std::memcmp(&back, &t, sizeof t), 0) << std::string(mine, n);
    ++compared;
  }
  EXPECT_GT(compared, 100000);
}

TEST(PortableDecimals, ADrawingOfDecimalsIsReadAndWrittenAgainByteForByte) {
  const std::string text =
      "splinora drawing 2\n"
      "bezier finished 0.1 0.2 123.456 0.33333334 -999999.94 1000000 "
      "0.000000000000000000000000000000000000000000001 7\n"
      "ferguson finished 400 100 600.5 100 | 0 50.125 1999999.9 -80\n";
  Drawing drawing;
  DrawingError error{-1, nullptr};
  ASSERT_TRUE(readDrawingText(text.data(), text.size(), drawing, error)) << error.what;
  EXPECT_EQ(writeDrawingText(drawing), text);
  const std::string longer = "splinora drawing 2\nbezier open 0.100000001 2\n";
  EXPECT_FALSE(readDrawingText(longer.data(), longer.size(), drawing, error));
  EXPECT_STREQ(error.what, "a number has more digits than its float needs");
}

}  // namespace
