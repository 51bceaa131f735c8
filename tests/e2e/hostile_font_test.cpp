// Corrupt font images through the real program: each gives the reader's box, then the two boxes of
// the failed start, and the program ends with 0 instead of crashing on the bytes.
#include <cstdint>
#include <string>

#include "tests/e2e/scenario.h"

namespace e2e {
namespace {

std::string le16(uint32_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string le32(uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }

struct Bitmap {
  uint32_t width = 16, height = 16;
  uint32_t bits = 24;
  uint32_t compression = 0;  // 1: run-length encoded, 8 bits
  uint32_t colours = 0;      // colour table entries, written as the count of colours used
  int64_t pixelOffset = -1;  // -1: right after the colour table
  std::string pixels;
};

// A file header, a 40-byte information header, the colour table (grey ramp) and the pixel bytes.
std::string bmpFile(const Bitmap& b) {
  const uint32_t tableEnd = 14 + 40 + 4 * b.colours;
  const auto offset = static_cast<uint32_t>(b.pixelOffset < 0 ? tableEnd : b.pixelOffset);
  std::string bytes = "BM" + le32(tableEnd + static_cast<uint32_t>(b.pixels.size())) + le32(0) + le32(offset);
  bytes += le32(40) + le32(b.width) + le32(b.height) + le16(1) + le16(b.bits) + le32(b.compression) +
           le32(static_cast<uint32_t>(b.pixels.size())) + le32(2835) + le32(2835) + le32(b.colours) + le32(0);
  for (uint32_t i = 0; i < b.colours; ++i) bytes += std::string(3, static_cast<char>(i * 255 / b.colours)) + '\0';
  return bytes + b.pixels;
}

std::string rle8(const std::string& stream) {
  Bitmap b;
  b.bits = 8;
  b.compression = 1;
  b.colours = 2;
  b.pixels = stream;
  return bmpFile(b);
}

// A run of 200 pixels in a row of 16.
std::string runPastTheRowEnd() { return rle8(std::string("\xC8\x01\x00\x01", 4)); }

std::string withDimensions(uint32_t width, uint32_t height, uint32_t compression) {
  Bitmap b;
  b.width = width;
  b.height = height;
  b.bits = compression == 1 ? 8 : 24;
  b.compression = compression;
  b.colours = compression == 1 ? 2 : 0;
  b.pixels = compression == 1 ? std::string("\x00\x01", 2) : std::string(48, '\x7f');
  return bmpFile(b);
}

std::string offsetPastTheEnd() {
  Bitmap b;
  b.pixels = std::string(16 * 16 * 3, '\x7f');
  b.pixelOffset = 0xFFFFFF00u;
  return bmpFile(b);
}

struct FontBytes {
  const char* name;
  std::string bytes;
};

void PrintTo(const FontBytes& c, std::ostream* out) { *out << c.name; }

class HostileFont : public Scenario {
 protected:
  // The reader's box, then the font loader's and the failed creation's; they are modal, one at a
  // time, so each must be the next to come. Then the end, with no window left.
  void expectFailedStartAndZero() {
    for (const char* caption : {"Error", "data/font.bmp", errorCaption})
      ASSERT_TRUE(session->answerBox(caption, "space", effectTimeout)) << session->lastError() << windowList();
    int code = -1;
    ASSERT_TRUE(session->waitForExit(code)) << "the program did not end" << windowList();
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(session->hasWindow(windowTitle));
  }
};

class HostileFontFile : public HostileFont, public ::testing::WithParamInterface<FontBytes> {};

TEST_P(HostileFontFile, GivesTheReadersBoxThenTheFailedStartAndEndsWithZero) {
  ASSERT_TRUE(session->startDisplay(largeScreen)) << session->lastError();
  const ProgramFolder program = copyProgram(session->workDir());
  ASSERT_TRUE(writeFile(program.dir + "/data/font.bmp", GetParam().bytes));
  ASSERT_TRUE(session->launch(program)) << session->lastError();
  ASSERT_TRUE(session->answerBox(questionCaption, "n")) << session->lastError() << windowList();
  ASSERT_NO_FATAL_FAILURE(expectFailedStartAndZero());
}

// The font is read again at every window creation: one that went bad while the program ran fails
// the creation of an F1 switch, after the old window is gone, and the program ends the same way.
TEST_F(HostileFont, AtAnF1SwitchEndsTheProgramWithZeroAfterTheOldWindowIsGone) {
  ASSERT_TRUE(session->startDisplay(exactScreen)) << session->lastError();
  const ProgramFolder program = copyProgram(session->workDir());
  ASSERT_TRUE(session->launch(program)) << session->lastError();
  WindowInfo window;
  ASSERT_NO_FATAL_FAILURE(answerAndWaitForWindow("n", window));
  ASSERT_NO_FATAL_FAILURE(movePointerAmidCurves(window, 400, 300));

  ASSERT_TRUE(writeFile(program.dir + "/data/font.bmp", runPastTheRowEnd()));
  ASSERT_TRUE(session->holdKey("F1", [&] { return session->hasWindow("Error"); })) << windowList();
  // The switch destroyed the old window before it made the new one that fails.
  EXPECT_TRUE(session->waitForWindowGone(window.id)) << "the old window outlived the switch";
  ASSERT_NO_FATAL_FAILURE(expectFailedStartAndZero());
}

INSTANTIATE_TEST_SUITE_P(
    Font, HostileFontFile,
    // Each case names the reader's text it leads to; the harness sees only the box's caption.
    ::testing::Values(
        // The information header's size field says 40, but the file ends 20 bytes into it:
        // "Failed to open DIB file data/font.bmp."
        FontBytes{"TruncatedInformationHeader", bmpFile(Bitmap{}).substr(0, 34)},
        // 2^31 - 1 square with a few pixel bytes, whose claimed rows must not be read:
        // "Image file conversion error."
        FontBytes{"HugeDimensions", withDimensions(0x7FFFFFFF, 0x7FFFFFFF, 0)},
        // A run-length picture's size is not bounded by its bytes; 2^30 square would be 3 EiB:
        // "Out of memory.", before anything is allocated.
        FontBytes{"HugeRunLengthPicture", withDimensions(0x40000000, 0x40000000, 1)},
        // "Image file conversion error."
        FontBytes{"PixelOffsetPastTheEnd", offsetPastTheEnd()},
        // "Image file conversion error."
        FontBytes{"RunPastTheRowEnd", runPastTheRowEnd()}),
    [](const ::testing::TestParamInfo<FontBytes>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace e2e
