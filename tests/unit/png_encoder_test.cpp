// The frame's PNG through zlib: each row takes the filter the least-sum-of-differences rule picks,
// every picture reads back to exactly its pixels, and a refused allocation still saves it whole.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "picture/png_encoder.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/png_reading.h"

namespace {

// Rows, top down, on which each filter wins once: 37 pixels wide, so a row ends off a whole
// stretch of the encoder's work.
constexpr uint32_t fixtureWidth = 37;

std::vector<uint8_t> filterFixture() {
  std::vector<std::vector<uint8_t>> rows;
  const std::size_t bytes = fixtureWidth * 3;
  rows.emplace_back(bytes, 0);    // None: already all zeros
  rows.emplace_back(bytes, 200);  // Sub: one colour along the row
  rows.emplace_back(bytes, 200);  // Up: the row above again
  // Average: each pixel halfway between its left neighbour and the 200 above it.
  std::vector<uint8_t> halfway(bytes);
  int value = 100;
  for (std::size_t i = 0; i < bytes; i += 3) {
    for (std::size_t k = 0; k < 3; ++k) halfway[i + k] = static_cast<uint8_t>(value);
    value = (value + 200) / 2;
  }
  rows.push_back(halfway);
  // Paeth: columns of noise on the left that repeat downwards, one colour on the right that
  // changes from one row to the next, so only a predictor that chooses per byte sees no change.
  std::mt19937 rng(3);
  std::vector<uint8_t> noise(bytes);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(rng());
  for (int colour : {60, 90}) {
    std::vector<uint8_t> row = noise;
    for (std::size_t i = bytes / 2 / 3 * 3; i < bytes; ++i) row[i] = static_cast<uint8_t>(colour);
    rows.push_back(row);
  }
  std::vector<uint8_t> topDown;
  for (const std::vector<uint8_t>& row : rows) topDown.insert(topDown.end(), row.begin(), row.end());
  return topDown;
}

std::string encodeTopDown(const std::vector<uint8_t>& rgb, uint32_t width, uint32_t height) {
  return encodePng(static_cast<int32_t>(width), static_cast<int32_t>(height), flippedRows(rgb, width, height).data());
}

TEST(PngEncoder, EachFilterWinsItsRowAndTheRowsReadBackExactly) {
  const std::vector<uint8_t> rgb = filterFixture();
  const uint32_t height = static_cast<uint32_t>(rgb.size() / (fixtureWidth * 3));
  ReadPng png;
  ASSERT_TRUE(readPng(encodeTopDown(rgb, fixtureWidth, height), png));
  EXPECT_EQ(png.width, fixtureWidth);
  EXPECT_EQ(png.height, height);
  EXPECT_EQ(png.rgb, rgb);
  // The fifth row (the first of noise and colour) is whatever wins there; the others are built for one.
  const struct {
    std::size_t row;
    uint8_t filter;
    const char* name;
  } expected[] = {{0, 0, "None"}, {1, 1, "Sub"}, {2, 2, "Up"}, {3, 3, "Average"}, {5, 4, "Paeth"}};
  for (const auto& e : expected) EXPECT_EQ(png.filters.at(e.row), e.filter) << "row " << e.row << ", " << e.name;
}

// Noise of four values, whose differences tie often, takes every predictor through its ties and
// makes each filter win some rows (Paeth included); the sizes take the row's edges (one pixel,
// less than a stretch of the encoder's work, a stretch and a bit).
TEST(PngEncoder, NoiseOfEverySizeReadsBackExactly) {
  std::mt19937 rng(17);
  const struct {
    uint32_t width, height;
  } sizes[] = {{1, 1}, {1, 5}, {2, 3}, {5, 6}, {8, 6}, {16, 4}, {17, 9}, {33, 7}, {200, 3}};
  std::vector<int> rowsByFilter(5, 0);
  for (const auto& size : sizes)
    for (int image = 0; image < 40; ++image) {
      std::vector<uint8_t> rgb(std::size_t{size.width} * size.height * 3);
      for (uint8_t& b : rgb) b = static_cast<uint8_t>(rng() % 4 * 40);
      ReadPng png;
      ASSERT_TRUE(readPng(encodeTopDown(rgb, size.width, size.height), png)) << size.width << " x " << size.height;
      ASSERT_EQ(png.rgb, rgb) << size.width << " x " << size.height << ", image " << image;
      for (uint8_t filter : png.filters) ++rowsByFilter.at(filter);
    }
  for (int filter = 0; filter < 5; ++filter) EXPECT_GT(rowsByFilter[filter], 0) << "filter " << filter;
}

// The image data deflated as libpng does at its default level (zlib's default level, the filtered
// strategy), for a bound on the encoder's size.
std::size_t zlibDefaultSize(const std::vector<uint8_t>& filtered) {
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_FILTERED) != Z_OK) return 0;
  std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(filtered.size())));
  z.next_in = const_cast<Bytef*>(filtered.data());
  z.avail_in = static_cast<uInt>(filtered.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const bool finished = deflate(&z, Z_FINISH) == Z_STREAM_END;
  deflateEnd(&z);
  return finished ? z.total_out : 0;
}

TEST(PngEncoder, HeavyFrameReadsBackExactlyWithinATenthOfZlibsDefaultLevel) {
  ReadPng frame;
  ASSERT_TRUE(readHeavyFrame(SPLINORA_SOURCE_DIR, frame));
  const std::string encoded = encodeTopDown(frame.rgb, frame.width, frame.height);
  ReadPng png;
  ASSERT_TRUE(readPng(encoded, png));
  EXPECT_EQ(png.rgb, frame.rgb);
  // The chunks around the stream are 57 bytes: signature, IHDR, the IDAT's length, type and CRC, IEND.
  const std::size_t bound = zlibDefaultSize(png.filtered);
  ASSERT_GT(bound, 0u);
  EXPECT_LE(static_cast<double>(encoded.size() - 57), 1.1 * static_cast<double>(bound));
  // The filters are chosen, not left at None: most rows of the frame are black, but not all.
  EXPECT_NE(std::count(png.filters.begin(), png.filters.end(), uint8_t{0}), static_cast<std::ptrdiff_t>(png.height));
}

TEST(PngEncoder, RefusedMemoryStillGivesThePictureWhole) {
  ReadPng frame;
  ASSERT_TRUE(readHeavyFrame(SPLINORA_SOURCE_DIR, frame));
  failingAllocation::failAfter(0);
  const std::string encoded = encodeTopDown(frame.rgb, frame.width, frame.height);
  failingAllocation::allowAll();
  ReadPng png;
  ASSERT_TRUE(readPng(encoded, png));
  EXPECT_EQ(png.rgb, frame.rgb);
  EXPECT_GT(encoded.size(), frame.rgb.size());  // stored, not compressed
}

}  // namespace
