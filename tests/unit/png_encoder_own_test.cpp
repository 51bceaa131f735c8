// The program's own PNG encoder, the one the page uses: its PNGs read back to exactly their pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "picture/png_encoder.h"
#include "tests/support/png_reading.h"

namespace {

TEST(OwnPngEncoder, HeavyFrameAndNoiseReadBackExactly) {
  ReadPng frame;
  ASSERT_TRUE(readHeavyFrame(SPLINORA_SOURCE_DIR, frame));
  std::mt19937 rng(5);
  std::vector<uint8_t> noise(33 * 7 * 3);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(rng() % 4 * 85);
  const struct {
    const std::vector<uint8_t>& rgb;
    uint32_t width, height;
  } images[] = {{frame.rgb, 800, 600}, {noise, 33, 7}};
  for (const auto& image : images) {
    ReadPng png;
    ASSERT_TRUE(readPng(encodePng(static_cast<int32_t>(image.width), static_cast<int32_t>(image.height),
                                  flippedRows(image.rgb, image.width, image.height).data()),
                        png));
    EXPECT_EQ(png.rgb, image.rgb);
    EXPECT_EQ(std::count(png.filters.begin(), png.filters.end(), uint8_t{0}),
              static_cast<std::ptrdiff_t>(image.height));  // rows unfiltered: see the encoder
  }
}

}  // namespace
