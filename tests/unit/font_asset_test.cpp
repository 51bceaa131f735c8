// Checks the committed font image: its BMP header, its cell grid, and where each glyph lies in its cell.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 256;
constexpr int kCell = 16;
constexpr std::size_t kPixelOffset = 54;

std::uint32_t readLe(const std::vector<unsigned char>& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

// Ink inside one cell: its bounding box in cell pixels (y counted from the top) and its brightest texel.
struct CellInk {
    int lit = 0;
    int left = kCell, right = -1, top = kCell, bottom = -1;
    int peak = 0;
};

class FontAsset : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::ifstream in(std::string(SPLINORA_SOURCE_DIR) + "/data/font.bmp", std::ios::binary);
        bytes_ = new std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                                std::istreambuf_iterator<char>());
    }
    static void TearDownTestSuite() {
        delete bytes_;
        bytes_ = nullptr;
    }
    void SetUp() override {
        ASSERT_EQ(bytes_->size(), kPixelOffset + kSize * kSize * 3)
            << "data/font.bmp is missing or has the wrong size";
    }

    // Grey level of picture pixel (x, y), y counted from the top of the picture; the file stores the
    // bottom row first. Returns -1 for a pixel whose three channels differ.
    static int pixel(int x, int y) {
        std::size_t row = static_cast<std::size_t>(kSize - 1 - y);
        std::size_t at = kPixelOffset + (row * kSize + static_cast<std::size_t>(x)) * 3;
        const std::vector<unsigned char>& b = *bytes_;
        if (b[at] != b[at + 1] || b[at] != b[at + 2]) return -1;
        return b[at];
    }

    static CellInk ink(int cell) {
        CellInk result;
        int x0 = (cell % 16) * kCell;
        int y0 = (cell / 16) * kCell;
        for (int y = 0; y < kCell; ++y) {
            for (int x = 0; x < kCell; ++x) {
                int value = pixel(x0 + x, y0 + y);
                if (value == 0) continue;
                ++result.lit;
                if (value > result.peak) result.peak = value;
                if (x < result.left) result.left = x;
                if (x > result.right) result.right = x;
                if (y < result.top) result.top = y;
                if (y > result.bottom) result.bottom = y;
            }
        }
        return result;
    }

    static int cellOf(int set, int code) { return 128 * set + code - 32; }

    static bool sameCell(int a, int b) {
        for (int y = 0; y < kCell; ++y) {
            for (int x = 0; x < kCell; ++x) {
                int pa = pixel((a % 16) * kCell + x, (a / 16) * kCell + y);
                int pb = pixel((b % 16) * kCell + x, (b / 16) * kCell + y);
                if (pa != pb) return false;
            }
        }
        return true;
    }

    static std::vector<unsigned char>* bytes_;
};

std::vector<unsigned char>* FontAsset::bytes_ = nullptr;

TEST_F(FontAsset, IsAnUncompressedBottomUp24BitBmpOf256By256) {
    const std::vector<unsigned char>& b = *bytes_;
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(readLe(b, 2, 4), b.size());
    EXPECT_EQ(readLe(b, 10, 4), kPixelOffset);
    EXPECT_EQ(readLe(b, 14, 4), 40u);                 // BITMAPINFOHEADER
    EXPECT_EQ(static_cast<std::int32_t>(readLe(b, 18, 4)), kSize);
    EXPECT_EQ(static_cast<std::int32_t>(readLe(b, 22, 4)), kSize);  // positive: bottom row first
    EXPECT_EQ(readLe(b, 26, 2), 1u);                  // planes
    EXPECT_EQ(readLe(b, 28, 2), 24u);                 // bits per pixel
    EXPECT_EQ(readLe(b, 30, 4), 0u);                  // BI_RGB
    EXPECT_EQ(readLe(b, 46, 4), 0u);                  // no colour table
}

TEST_F(FontAsset, IsGreyOnlyAndBlackOutsideTheTwoGlyphSets) {
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            int value = pixel(x, y);
            ASSERT_GE(value, 0) << "coloured pixel at " << x << "," << y;
            int row = y / kCell;
            if (row == 6 || row == 7 || row == 14 || row == 15) {
                ASSERT_EQ(value, 0) << "cell row " << row << " must stay black, pixel " << x << "," << y;
            }
        }
    }
    for (int set = 0; set < 2; ++set) EXPECT_EQ(ink(cellOf(set, ' ')).lit, 0) << "space of set " << set;
}

// Glyphs are 16-unit quads drawn every 11 units and sampled with linear filtering: ink in the cell's
// outer border would bleed into the neighbouring cell, and ink right of column 11 would run into the
// next glyph.
TEST_F(FontAsset, EveryPrintableGlyphIsLitAndStaysInsideItsSlot) {
    for (int set = 0; set < 2; ++set) {
        for (int code = 33; code <= 126; ++code) {
            CellInk glyph = ink(cellOf(set, code));
            SCOPED_TRACE(::testing::Message() << "set " << set << ", '" << static_cast<char>(code) << "'");
            ASSERT_GT(glyph.lit, 0);
            EXPECT_GE(glyph.peak, 160) << "strokes too faint to read";
            EXPECT_GE(glyph.left, 1);
            EXPECT_LE(glyph.right, 11);
            EXPECT_GE(glyph.top, 1);
            EXPECT_LE(glyph.bottom, 14);
        }
    }
}

// A code shifted by one cell, or two codes rendered from the same glyph, shows as a duplicate.
TEST_F(FontAsset, GlyphsOfASetAreAllDifferentAndTheTwoSetsUseDifferentFaces) {
    int differingAcrossSets = 0;
    for (int a = 33; a <= 126; ++a) {
        for (int set = 0; set < 2; ++set) {
            for (int b = a + 1; b <= 126; ++b) {
                EXPECT_FALSE(sameCell(cellOf(set, a), cellOf(set, b)))
                    << "set " << set << ": '" << static_cast<char>(a) << "' and '" << static_cast<char>(b)
                    << "'";
            }
        }
        if (!sameCell(cellOf(0, a), cellOf(1, a))) ++differingAcrossSets;
    }
    EXPECT_GE(differingAcrossSets, 80);
}

// Texts of both sets share a status line, so they must stand on one baseline, the right way up, with
// descenders inside the cell and capitals tall enough to read.
TEST_F(FontAsset, GlyphsStandUprightOnOneBaselineInBothSets) {
    const int baseline = ink(cellOf(0, 'H')).bottom;
    for (int set = 0; set < 2; ++set) {
        SCOPED_TRACE(::testing::Message() << "set " << set);
        CellInk capital = ink(cellOf(set, 'H'));
        EXPECT_EQ(capital.bottom, baseline);
        EXPECT_GE(capital.bottom - capital.top + 1, 8);
        for (char flat : {'x', 'a', 'd', '1', 'E'}) {
            EXPECT_EQ(ink(cellOf(set, flat)).bottom, baseline) << flat;
        }
        for (char descender : {'g', 'p', 'q', 'y'}) {
            EXPECT_GT(ink(cellOf(set, descender)).bottom, baseline + 1) << descender;
        }
        EXPECT_LT(ink(cellOf(set, 'd')).top, ink(cellOf(set, 'x')).top);
        EXPECT_GT(ink(cellOf(set, '.')).top, ink(cellOf(set, '\'')).bottom) << "'.' sits low, '\\'' high";
    }
}

}  // namespace
