// The font texture upload, the 256 glyph lists and text printing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "overlay/font.h"
#include "tests/support/fake_platform.h"
#include "tests/support/recording_gl.h"

namespace {

namespace fs = std::filesystem;

// Low byte first, as BMP files store numbers: 0x1234 becomes 34 12. Bits above the sixteenth are
// dropped.
void put16(std::vector<unsigned char>& out, unsigned v) {
  out.push_back(static_cast<unsigned char>(v));
  out.push_back(static_cast<unsigned char>(v >> 8));
}
// The low half goes first, which keeps all four bytes in little-endian order.
void put32(std::vector<unsigned char>& out, unsigned v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// A bottom-up 24-bit BMP whose pixel (x, y) is (B, G, R) = (x, y, 200).
std::vector<unsigned char> smallBmp(int width, int height) {
  // BMP rows are padded to a multiple of 4 bytes: width 3 needs 9 bytes, and (9 + 3) / 4 * 4 = 12.
  const unsigned row = (static_cast<unsigned>(width) * 3 + 3) / 4 * 4;
  std::vector<unsigned char> out = {'B', 'M'};
  // The total size counts the padding: a 3 by 2 picture takes 54 + 12 * 2 = 78 bytes.
  put32(out, 54 + row * static_cast<unsigned>(height));
  put32(out, 0);
  // Pixels start after the 14-byte file header and the 40-byte info header.
  put32(out, 54);
  put32(out, 40);
  put32(out, static_cast<unsigned>(width));
  put32(out, static_cast<unsigned>(height));
  put16(out, 1);
  put16(out, 24);
  // Compression, image size, two resolutions and two colour counts. These 24 bytes bring the
  // header to exactly 54, so leaving one out would shift all the pixels.
  for (int i = 0; i < 6; ++i) put32(out, 0);
  // Row y = 0 is written first and is therefore the bottom row of the picture.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      out.push_back(static_cast<unsigned char>(x));
      out.push_back(static_cast<unsigned char>(y));
      out.push_back(200);
    }
    // Fills the row up to its padded length, 3 zero bytes for width 3 and none when the width is a
    // multiple of 4.
    for (unsigned pad = static_cast<unsigned>(width) * 3; pad < row; ++pad) out.push_back(0);
  }
  return out;
}

// Runs the test body with the working directory in a fresh folder holding data/font.bmp (if given).
class FontFile : public ::testing::Test {
 protected:
  // The old directory is saved before anything changes. A folder left by an earlier run with the
  // same process id is removed, so a stale font cannot be found. The recorders are emptied last,
  // so each test starts with no calls and no message boxes.
  void SetUp() override {
    previous_ = fs::current_path();
    // One folder per test and process: ctest runs the tests of this file in parallel.
    folder_ = fs::temp_directory_path() /
              ("splinora-font-test-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "data");
    fs::current_path(folder_);
    recordingGl::reset();
    fakePlatform::reset();
  }
  // Goes back to the old directory before deleting the folder, so the process does not sit in a
  // directory that is gone. GoogleTest runs this after a failed assertion as well.
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(folder_);
  }
  // The path is relative and relies on SetUp having changed directory. The temporary stream closes
  // at the end of the statement, so the bytes are on disk before the loader runs.
  static void writeFont(const std::vector<unsigned char>& bytes) {
    std::ofstream("data/font.bmp", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                           static_cast<std::streamsize>(bytes.size()));
  }

 private:
  fs::path previous_;
  fs::path folder_;
};

TEST_F(FontFile, UploadsTightlyPackedRowsOfAnyWidth) {
  writeFont(smallBmp(3, 2));  // 9-byte rows: read wrongly (and past the end) at alignment 4
  ASSERT_EQ(loadFontTexture(), 1);
  EXPECT_TRUE(fakePlatform::shownBoxes().empty());

  const std::vector<GlCall>& calls = recordingGl::calls();
  const std::vector<GlOp> ops = recordingGl::ops();
  // PixelStorei has to come before TexImage2D, because the alignment applies when the rows are
  // read during the upload.
  const std::vector<GlOp> expectedOps = {GlOp::GenTextures, GlOp::BindTexture, GlOp::TexParameteri,
                                         GlOp::TexParameteri, GlOp::PixelStorei, GlOp::TexImage2D};
  ASSERT_EQ(ops, expectedOps);
  EXPECT_EQ(calls[1].i[0], GL_TEXTURE_2D);
  EXPECT_EQ(static_cast<uint32_t>(calls[1].i[1]), fontTexture);
  EXPECT_EQ(calls[2].i[1], GL_TEXTURE_MIN_FILTER);
  EXPECT_EQ(calls[2].i[2], GL_LINEAR);
  EXPECT_EQ(calls[3].i[1], GL_TEXTURE_MAG_FILTER);
  EXPECT_EQ(calls[3].i[2], GL_LINEAR);
  EXPECT_EQ(calls[4].i[0], GL_UNPACK_ALIGNMENT);
  EXPECT_EQ(calls[4].i[1], 1);

  // The recorder spreads the arguments over three arrays: target, level, component count and
  // border in i, width and height in f, pixel format and type in d.
  const GlCall& upload = calls[5];
  EXPECT_EQ(upload.i[0], GL_TEXTURE_2D);
  EXPECT_EQ(upload.i[1], 0);
  EXPECT_EQ(upload.i[2], 3);
  EXPECT_EQ(upload.i[3], 0);
  EXPECT_EQ(upload.f[0], 3.0f);
  EXPECT_EQ(upload.f[1], 2.0f);
  EXPECT_EQ(upload.d[0], GL_RGB);
  EXPECT_EQ(upload.d[1], GL_UNSIGNED_BYTE);
  // The file's B, G, R becomes R, G, B and the row padding is gone, leaving 18 bytes. Pixel (2, 1)
  // is stored as 2, 1, 200 and uploaded as 200, 1, 2. The bottom row stays first, as OpenGL
  // expects.
  const std::vector<unsigned char> expectedPixels = {200, 0, 0, 200, 0, 1, 200, 0, 2,
                                                     200, 1, 0, 200, 1, 1, 200, 1, 2};
  EXPECT_EQ(upload.bytes, expectedPixels);
}

TEST_F(FontFile, AMissingFontIsReportedWithItsPathAsCaption) {
  EXPECT_EQ(loadFontTexture(), 0);
  ASSERT_EQ(fakePlatform::shownBoxes().size(), 1u);
  const ShownMessageBox& box = fakePlatform::shownBoxes()[0];
  EXPECT_EQ(box.owner, MessageBoxOwner::None);
  // The escapes fix the single bytes whatever the encoding of the source. A hex escape runs on
  // while hex digits follow; the letters after these are not hex digits, so the literal need not
  // be split.
  EXPECT_EQ(box.text, "Chyba na\xE8\xEDtania obr\xE1zka.");
  EXPECT_EQ(box.caption, "data/font.bmp");
  EXPECT_EQ(box.flags, 0x10u);
  // A failed load must return before it creates or binds a texture.
  EXPECT_TRUE(recordingGl::calls().empty());
}

TEST_F(FontFile, AnUnreadableFontShowsTheReadersBoxFirst) {
  // The file exists but is empty, so the reader reports first and the loader then adds its own box
  // with the path as caption.
  writeFont({});
  EXPECT_EQ(loadFontTexture(), 0);
  ASSERT_EQ(fakePlatform::shownBoxes().size(), 2u);
  EXPECT_EQ(fakePlatform::shownBoxes()[0].text, "Failed to open DIB file data/font.bmp.\n");
  EXPECT_EQ(fakePlatform::shownBoxes()[0].caption, "Error");
  EXPECT_EQ(fakePlatform::shownBoxes()[1].caption, "data/font.bmp");
}

TEST(Font, Builds256ListsOfOneTexturedQuadAndAnAdvance) {
  recordingGl::reset();
  // Makes GenLists return 1000, a base that cannot be mistaken for a cell number in the checks
  // below.
  recordingGl::setListBaseResult(1000);
  fontTexture = 7;
  buildFont();
  EXPECT_EQ(fontListBase, 1000u);
  const std::vector<GlCall>& calls = recordingGl::calls();
  ASSERT_EQ(calls[0].op, GlOp::GenLists);
  EXPECT_EQ(calls[0].i[0], 256);
  ASSERT_EQ(calls[1].op, GlOp::BindTexture);
  EXPECT_EQ(calls[1].i[1], 7);
  // Two calls of setup, then 13 per glyph: NewList, Begin, four pairs of TexCoord2f and Vertex2i,
  // End, Translatef and EndList.
  ASSERT_EQ(calls.size(), 2u + 256u * 13u);

  struct CellCase {
    int cell;
    float cx, bottom, right, top;
  };
  // Cell 33 lies in column 1, row 2 of the 16 by 16 grid: left 1/16 = 0.0625, top 1 - 2/16 =
  // 0.875, bottom 1 - 3/16 = 0.8125. Rows count from the top, while texture v grows upwards. Cells
  // 0 and 255 are opposite corners.
  for (const CellCase c : {CellCase{0, 0.0f, 0.9375f, 0.0625f, 1.0f}, CellCase{33, 0.0625f, 0.8125f, 0.125f, 0.875f},
                           CellCase{255, 0.9375f, 0.0f, 1.0f, 0.0625f}}) {
    SCOPED_TRACE(c.cell);
    const GlCall* list = &calls[2 + static_cast<size_t>(c.cell) * 13];
    EXPECT_EQ(list[0].op, GlOp::NewList);
    EXPECT_EQ(list[0].i[0], 1000 + c.cell);
    EXPECT_EQ(list[0].i[1], GL_COMPILE);
    EXPECT_EQ(list[1].op, GlOp::Begin);
    EXPECT_EQ(list[1].i[0], GL_QUADS);
    // Texture and quad corners run in the same order from the bottom left; a mismatch would mirror
    // or turn the glyph.
    const float tex[4][2] = {{c.cx, c.bottom}, {c.right, c.bottom}, {c.right, c.top}, {c.cx, c.top}};
    const int vert[4][2] = {{0, 0}, {16, 0}, {16, 16}, {0, 16}};
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(list[2 + 2 * k].op, GlOp::TexCoord2f);
      EXPECT_EQ(list[2 + 2 * k].f[0], tex[k][0]);
      EXPECT_EQ(list[2 + 2 * k].f[1], tex[k][1]);
      EXPECT_EQ(list[3 + 2 * k].op, GlOp::Vertex2i);
      EXPECT_EQ(list[3 + 2 * k].i[0], vert[k][0]);
      EXPECT_EQ(list[3 + 2 * k].i[1], vert[k][1]);
    }
    EXPECT_EQ(list[10].op, GlOp::End);
    EXPECT_EQ(list[11].op, GlOp::Translatef);
    // The move is compiled into the list, so each glyph leaves the origin 11 units further right
    // for the next one. That is less than the 16-unit quad, so neighbouring quads overlap.
    EXPECT_EQ(list[11].f[0], 11.0f);
    EXPECT_EQ(list[12].op, GlOp::EndList);
  }

  recordingGl::reset();
  deleteFont();
  ASSERT_EQ(recordingGl::calls().size(), 1u);
  EXPECT_EQ(recordingGl::calls()[0].op, GlOp::DeleteLists);
  // The base is the one buildFont stored, so the two calls must run in this order.
  EXPECT_EQ(recordingGl::calls()[0].i[0], 1000);
  EXPECT_EQ(recordingGl::calls()[0].i[1], 256);
}

struct PrintCase {
  uint32_t listBase;
  int32_t column, row, set;
  const char* text;
  // x is 11 * column and y is 584 - 16 * row, so row 0 is the top line: column 15, row 19 gives
  // 165 and 280.
  float x, y;
  // The base is listBase - 32 + 128 * set, so that adding a character code lands on its cell. For
  // set 1 that is 1000 - 32 + 128 = 1096.
  uint32_t expectedBase;
};

TEST(Font, PrintTextPlacesTheStringAndPicksTheGlyphSet) {
  const PrintCase cases[] = {
      {1000, 0, 0, 0, "60.", 0.0f, 584.0f, 968},
      {1000, 15, 19, 1, "H - help", 165.0f, 280.0f, 1096},
      {1000, 3, 2, 5, "x", 33.0f, 552.0f, 1096},               // sets above 1 print with set 1
      {1000, 0, 0, -1, "x", 0.0f, 584.0f, 840},                // a negative set is kept as it is
      {1, 0, 0, 0, "A", 0.0f, 584.0f, 1u - 32u},               // wraps, and wraps back with the code
      {1000, 1, 1, 0, "", 11.0f, 568.0f, 968},
  };
  for (const PrintCase& c : cases) {
    SCOPED_TRACE(c.text);
    recordingGl::reset();
    fontListBase = c.listBase;
    printText(c.column, c.row, c.text, c.set);
    const std::vector<GlCall>& calls = recordingGl::calls();
    const std::vector<GlOp> ops = recordingGl::ops();
    // LoadIdentity before Translatef makes the position absolute, not relative to earlier text. An
    // empty string still goes through all seven calls.
    const std::vector<GlOp> expectedOps = {GlOp::BlendFunc, GlOp::Enable,   GlOp::LoadIdentity, GlOp::Translatef,
                                           GlOp::ListBase,  GlOp::CallLists, GlOp::Disable};
    ASSERT_EQ(ops, expectedOps);
    EXPECT_EQ(calls[0].i[0], GL_SRC_ALPHA);
    EXPECT_EQ(calls[0].i[1], GL_ONE_MINUS_SRC_COLOR);
    EXPECT_EQ(calls[1].i[0], GL_BLEND);
    EXPECT_EQ(calls[3].f[0], c.x);
    EXPECT_EQ(calls[3].f[1], c.y);
    EXPECT_EQ(calls[3].f[2], 0.0f);
    EXPECT_EQ(static_cast<uint32_t>(calls[4].i[0]), c.expectedBase);
    EXPECT_EQ(calls[5].i[1], GL_BYTE);
    EXPECT_EQ(std::string(calls[5].bytes.begin(), calls[5].bytes.end()), c.text);
    EXPECT_EQ(calls[6].i[0], GL_BLEND);
  }
}

}  // namespace
