// S: three files under the first free number, the PNG the very pixels read back from the frame, the
// note on the bottom row, and a failed save that leaves no file and loses nothing.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "drawing/drawing_curves.h"
#include "editor/frame.h"
#include "instruments/instruments.h"
#include "picture/svg_writer.h"
#include "sharing/save_drawing.h"
#include "tests/support/editor_state.h"
#include "tests/support/png_rows.h"
#include "tests/support/seeded_random.h"

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.' || std::string(entry->d_name).size() > 2) names.push_back(entry->d_name);
    closedir(dir);
  }
  std::vector<std::string> shown;
  for (const std::string& n : names)
    if (n != "." && n != "..") shown.push_back(n);
  std::sort(shown.begin(), shown.end());
  return shown;
}

uint32_t bigEndian(const std::string& s, std::size_t at) {
  return (uint32_t{static_cast<uint8_t>(s[at])} << 24) | (uint32_t{static_cast<uint8_t>(s[at + 1])} << 16) |
         (uint32_t{static_cast<uint8_t>(s[at + 2])} << 8) | uint32_t{static_cast<uint8_t>(s[at + 3])};
}

// Decodes an 8-bit RGB PNG with zlib: every chunk's CRC checked, rows returned top down.
bool decodePng(const std::string& png, uint32_t& width, uint32_t& height, std::vector<uint8_t>& rgb) {
  if (png.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) != 0) return false;
  std::string idat;
  std::size_t at = 8;
  bool ended = false;
  while (at + 12 <= png.size() && !ended) {
    const uint32_t length = bigEndian(png, at);
    const std::string type = png.substr(at + 4, 4);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4), length + 4);
    if (crc != bigEndian(png, at + 8 + length)) return false;
    if (type == "IHDR") {
      width = bigEndian(png, at + 8);
      height = bigEndian(png, at + 12);
      if (png.substr(at + 16, 5) != std::string("\x08\x02\x00\x00\x00", 5)) return false;
    } else if (type == "IDAT") {
      idat += png.substr(at + 8, length);
    } else if (type == "IEND") {
      ended = true;
    }
    at += 12 + length;
  }
  if (!ended || at != png.size()) return false;
  const std::size_t row = std::size_t{width} * 3 + 1;
  std::vector<uint8_t> raw(row * height + 1);
  uLongf rawSize = static_cast<uLongf>(raw.size());
  if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(idat.data()), static_cast<uLong>(idat.size())) != Z_OK)
    return false;
  if (rawSize != row * height) return false;
  raw.resize(rawSize);
  return unfilterPngRows(raw, width, height, rgb);
}

// What the frame's text printed, glyph lists as text.
std::string printedText() {
  std::string out;
  for (const GlCall& call : recordingGl::callsOf(GlOp::CallLists)) out += std::string(call.bytes.begin(), call.bytes.end()) + "|";
  return out;
}

class SaveDrawing : public ::testing::Test {
 protected:
  std::string folder;

  void SetUp() override {
    resetEditorState();
    char pattern[] = "/tmp/splinora-save-XXXXXX";
    folder = mkdtemp(pattern);
    setSaveFolder(folder);
    fakePlatform::setMilliseconds(100000);  // no note of an earlier test is still showing
    drawFrame();
  }
  void TearDown() override {
    for (const std::string& name : filesIn(folder)) std::remove((folder + "/" + name).c_str());
    rmdir(folder.c_str());
    setSaveFolder("");
    resetEditorState();
  }

  static void addCurves() {
    Drawing drawing{{{Bezier, true, {100, 100, 200, 500, 400, 50, 700, 300}, {}},
                     {Ferguson, false, {50, 50, 300, 80}, {40, 200}},
                     {Bezier, false, {10, 10, 20, 590}, {}}}};
    ASSERT_EQ(addDrawingCurves(drawing), AddResult::Added);
  }

  static std::vector<uint8_t> seededFrame(uint64_t seed) {
    std::vector<uint8_t> frame(800 * 600 * 3, 0);
    uint64_t state = seed;
    // Black with runs of colour and a block of noise, as unlike the encoder's best case as a frame gets.
    for (int k = 0; k < 4000; ++k) {
      const std::size_t at = nextSeededRandom(state) % (frame.size() - 300);
      const uint8_t value = static_cast<uint8_t>(nextSeededRandom(state));
      for (std::size_t j = 0; j < nextSeededRandom(state) % 300; ++j) frame[at + j] = value;
    }
    for (std::size_t i = 0; i < 60000; ++i) frame[500000 + i] = static_cast<uint8_t>(nextSeededRandom(state));
    return frame;
  }
};

TEST_F(SaveDrawing, ThreeFilesUnderTheFirstFreeNumberThePngBeingTheFrameReadBack) {
  addCurves();
  fakePlatform::setPointer(320, 240);
  drawFrame();
  const std::vector<uint8_t> frame = seededFrame(3);
  recordingGl::setReadPixelsFrame(frame, 800);
  recordingGl::reset();
  saveDrawing();

  const std::vector<GlCall> reads = recordingGl::callsOf(GlOp::ReadPixels);
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0].i[0], 0);
  EXPECT_EQ(reads[0].i[1], 0);
  EXPECT_EQ(reads[0].i[2], 800);
  EXPECT_EQ(reads[0].i[3], 600);
  EXPECT_EQ(reads[0].d[0], GL_RGB);
  EXPECT_EQ(reads[0].d[1], GL_UNSIGNED_BYTE);

  EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"splinora-001.png", "splinora-001.splinora", "splinora-001.svg"}));
  Drawing drawing;
  ASSERT_TRUE(drawingFromCurves(drawing));
  EXPECT_EQ(readFile(folder + "/splinora-001.splinora"), writeDrawingText(drawing));
  EXPECT_EQ(readFile(folder + "/splinora-001.svg"), writeSvg({320.0f, 359.0f, 0.0f}));

  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(decodePng(readFile(folder + "/splinora-001.png"), width, height, rgb));
  EXPECT_EQ(width, 800u);
  EXPECT_EQ(height, 600u);
  std::vector<uint8_t> topDown;
  for (int r = 599; r >= 0; --r) topDown.insert(topDown.end(), frame.begin() + r * 2400, frame.begin() + (r + 1) * 2400);
  EXPECT_TRUE(rgb == topDown);
  recordingGl::setReadPixelsFrame({}, 0);
}

TEST_F(SaveDrawing, EachSaveTakesTheFirstNumberNoneOfTheThreeNamesHas) {
  saveDrawing();
  saveDrawing();
  std::ofstream(folder + "/splinora-003.svg") << "someone else's";
  std::ofstream(folder + "/splinora-004.png") << "someone else's";
  saveDrawing();
  const std::vector<std::string> names = filesIn(folder);
  EXPECT_EQ(names, (std::vector<std::string>{"splinora-001.png", "splinora-001.splinora", "splinora-001.svg",
                                             "splinora-002.png", "splinora-002.splinora", "splinora-002.svg",
                                             "splinora-003.svg", "splinora-004.png", "splinora-005.png",
                                             "splinora-005.splinora", "splinora-005.svg"}));
  EXPECT_EQ(readFile(folder + "/splinora-003.svg"), "someone else's");
}

TEST_F(SaveDrawing, TheNoteTakesTheBottomRowForFourSecondsThenTheReadoutIsBack) {
  addCurves();
  frameInstrumentsStep = stepInstruments;  // as the program sets it
  keys.down[vk::T] = 1;                    // the instruments' readout shares the row
  drawFrame();
  saveDrawing();
  const std::string note = "Saved splinora-001 .splinora .svg .png in ";
  for (uint32_t later : {0u, 3999u}) {
    fakePlatform::setMilliseconds(100000 + later);
    recordingGl::reset();
    drawFrame();
    const std::string text = printedText();
    EXPECT_NE(text.find(note), std::string::npos) << text;
    EXPECT_EQ(text.find("t =|"), std::string::npos) << text;
  }
  fakePlatform::setMilliseconds(104000);
  recordingGl::reset();
  drawFrame();
  EXPECT_EQ(printedText().find(note), std::string::npos);
  EXPECT_NE(printedText().find("t =|"), std::string::npos) << printedText();
  frameInstrumentsStep = nullptr;
}

TEST_F(SaveDrawing, AFailedSaveLeavesNoFileKeepsTheDrawingAndSaysWhy) {
  addCurves();
  drawFrame();
  Drawing before;
  ASSERT_TRUE(drawingFromCurves(before));
  struct Case {
    const char* name;
    std::string folder;
    const char* note;
  };
  const std::string readOnly = folder + "/read-only";
  mkdir(readOnly.c_str(), 0555);
  std::vector<Case> cases = {{"a folder that does not exist", folder + "/missing", "Not saved: the folder does not exist"}};
  if (geteuid() != 0) cases.push_back({"a folder that cannot be written", readOnly, "Not saved: the folder cannot be written"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setSaveFolder(c.folder);
    saveDrawing();
    recordingGl::reset();
    drawFrame();
    EXPECT_NE(printedText().find(c.note), std::string::npos) << printedText();
    EXPECT_TRUE(filesIn(c.folder).empty());
    Drawing after;
    ASSERT_TRUE(drawingFromCurves(after));
    EXPECT_EQ(writeDrawingText(after), writeDrawingText(before));
  }
  rmdir(readOnly.c_str());
}

}  // namespace
