// S: three files under the first free number, the PNG the very pixels read back from the frame, the
// note on the bottom row, a failed save that leaves no file and loses nothing, and no entry that was
// there replaced, not even by two programs saving at once.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// Binary mode keeps the PNG's bytes as written. A file that cannot be opened reads as an empty
// string, so comparing it with the expected text fails instead of stopping the test.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Hidden names are listed too, so a temporary such as .splinora-004.png.part shows up in the
// comparisons. A folder that cannot be opened, or a path that is a file, gives an empty list.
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
  // readdir promises no order; the tests compare whole lists, so the names are sorted here.
  std::sort(shown.begin(), shown.end());
  return shown;
}

// Each byte goes through uint8_t before it is widened, or one above 0x7F could be sign-extended
// and spoil the higher bits. The bytes 00 00 03 20 give 800. The caller must leave four bytes from
// at on.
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
  // A chunk takes at least 12 bytes: length, type and CRC of four each. IHDR, with 13 bytes of
  // data, moves at from 8 to 33.
  while (at + 12 <= png.size() && !ended) {
    const uint32_t length = bigEndian(png, at);
    const std::string type = png.substr(at + 4, 4);
    // The CRC covers the type and the data but not the length field, hence the start at at + 4 and
    // the length + 4 bytes.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4), length + 4);
    if (crc != bigEndian(png, at + 8 + length)) return false;
    if (type == "IHDR") {
      width = bigEndian(png, at + 8);
      height = bigEndian(png, at + 12);
      // Bit depth 8, colour type 2 (RGB), then default compression and filtering and no
      // interlacing. The explicit 5 is needed because the literal holds zero bytes, at the first
      // of which the string would otherwise end.
      if (png.substr(at + 16, 5) != std::string("\x08\x02\x00\x00\x00", 5)) return false;
    } else if (type == "IDAT") {
      // The IDAT chunks are pieces of one zlib stream, so they are joined before anything is
      // inflated.
      idat += png.substr(at + 8, length);
    } else if (type == "IEND") {
      ended = true;
    }
    at += 12 + length;
  }
  // IEND must be there and be the very end; bytes after it fail the decoding.
  if (!ended || at != png.size()) return false;
  // Every row starts with its filter byte, so 800 pixels take 2401 bytes.
  const std::size_t row = std::size_t{width} * 3 + 1;
  // The spare byte exposes a stream that is too long: one byte over shows in rawSize, and more
  // than that makes uncompress fail for want of room.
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
  // The bar closes each glyph list, so a search for "t =|" finds only a list that ends there. Only
  // calls logged since the last recordingGl::reset() are seen.
  std::string out;
  for (const GlCall& call : recordingGl::callsOf(GlOp::CallLists)) out += std::string(call.bytes.begin(), call.bytes.end()) + "|";
  return out;
}

class SaveDrawing : public ::testing::Test {
 protected:
  std::string folder;

  void SetUp() override {
    resetEditorState();
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/splinora-save-XXXXXX";
    folder = mkdtemp(pattern);
    setSaveFolder(folder);
    fakePlatform::setMilliseconds(100000);  // no note of an earlier test is still showing
    drawFrame();
  }
  void TearDown() override {
    // rmdir takes only an empty folder, so the entries go first. std::remove also takes an empty
    // directory but not a full one; a test that fills a subfolder must clear it itself.
    for (const std::string& name : filesIn(folder)) std::remove((folder + "/" + name).c_str());
    rmdir(folder.c_str());
    setSaveFolder("");
    resetEditorState();
  }

  // A failed ASSERT here returns from this helper only; the failure is recorded but the calling
  // test runs on.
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
      // The start is at most frame.size() - 301 and j stays below 299, so no run leaves the frame.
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
  // Drops the calls logged so far, so that the one read counted below is the save's own. The frame
  // set just before must survive this, as the pixels are compared with it.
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
  // The scene counts rows from the bottom: the pointer's window row 240 becomes 599 - 240 = 359.
  EXPECT_EQ(readFile(folder + "/splinora-001.svg"), writeSvg({320.0f, 359.0f, 0.0f}));

  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(decodePng(readFile(folder + "/splinora-001.png"), width, height, rgb));
  EXPECT_EQ(width, 800u);
  EXPECT_EQ(height, 600u);
  std::vector<uint8_t> topDown;
  // OpenGL hands rows over bottom first and a PNG stores them top first, so the rows are turned
  // round. A row is 800 * 3 = 2400 bytes, and the first one copied starts at 599 * 2400.
  for (int r = 599; r >= 0; --r) topDown.insert(topDown.end(), frame.begin() + r * 2400, frame.begin() + (r + 1) * 2400);
  EXPECT_TRUE(rgb == topDown);
  recordingGl::setReadPixelsFrame({}, 0);
}

TEST_F(SaveDrawing, EachSaveTakesTheFirstNumberNoneOfTheThreeNamesHas) {
  saveDrawing();
  saveDrawing();
  // One taken name is enough to rule out a number: 003 has only its .svg and 004 only its .png,
  // yet the third save goes on to 005.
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
  // The save was made at 100000, so the note still shows at 103999 and is gone at exactly 104000.
  // While it shows, the readout must be absent, as both use the same row.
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
  // Mode 0555 forbids writing but still lets filesIn list the folder, so a file left in it would
  // be seen.
  mkdir(readOnly.c_str(), 0555);
  const std::string file = folder + "/a-file";
  std::ofstream(file) << "kept";
  const std::string missing = folder + "/missing";
  const std::string namingMissing = "Not saved: the folder " + missing + " does not exist";
  const std::string namingFile = "Not saved: " + file + " is not a folder";
  // The cases only borrow the c_str() pointers, so namingMissing and namingFile must stay alive
  // and unchanged while the cases are used.
  std::vector<Case> cases = {{"a folder that does not exist", missing, namingMissing.c_str()},
                             {"a file given as the folder", file, namingFile.c_str()}};
  // Root may write whatever the mode bits say, so this save would not fail for it.
  if (geteuid() != 0) cases.push_back({"a folder that cannot be written", readOnly, "Not saved: the folder cannot be written"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setSaveFolder(c.folder);
    saveDrawing();
    // The clock stands still between the cases, so each new note has to replace the one before it,
    // which has not yet run out.
    recordingGl::reset();
    drawFrame();
    EXPECT_NE(printedText().find(c.note), std::string::npos) << printedText();
    EXPECT_TRUE(filesIn(c.folder).empty());
    Drawing after;
    ASSERT_TRUE(drawingFromCurves(after));
    EXPECT_EQ(writeDrawingText(after), writeDrawingText(before));
  }
  // filesIn gives an empty list for a plain file whatever happened to it, so its contents are
  // checked here.
  EXPECT_EQ(readFile(file), "kept");
  rmdir(readOnly.c_str());
}

// The note as the frame printed it (the bottom row's glyph list).
std::string printedNote() {
  for (const GlCall& call : recordingGl::callsOf(GlOp::CallLists)) {
    const std::string text(call.bytes.begin(), call.bytes.end());
    // rfind with position 0 tests for a prefix. The text returned is the whole list without a
    // closing bar, so its length can be measured against the row.
    if (text.rfind("Saved ", 0) == 0 || text.rfind("Not saved: ", 0) == 0) return text;
  }
  return "";
}

TEST_F(SaveDrawing, NoEntryOfAnyKindIsReplacedAndTheSaveTakesTheNextFreeNumber) {
  // What a user or another program left there: a dangling link and an unreadable file under final
  // names, a folder named as a final name, and stale temporaries (a folder, someone's file).
  const std::string dangling = folder + "/splinora-001.splinora", unreadable = folder + "/splinora-002.png",
                    folderNamed = folder + "/splinora-003.svg", staleFolder = folder + "/.splinora-004.png.part",
                    staleFile = folder + "/.splinora-005.splinora.part";
  // The link's target does not exist, so a check that follows links would take the name for free.
  // Writing through it would create "nowhere", which is looked for below.
  ASSERT_EQ(symlink("nowhere", dangling.c_str()), 0);
  std::ofstream(unreadable) << "kept";
  ASSERT_EQ(chmod(unreadable.c_str(), 0), 0);
  ASSERT_EQ(mkdir(folderNamed.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(staleFolder.c_str(), 0755), 0);
  std::ofstream(staleFile) << "someone's";
  const std::vector<std::string> before = filesIn(folder);

  saveDrawing();
  saveDrawing();

  char target[16] = {};
  // readlink returns the byte count, 7 for "nowhere", and adds no terminator; the zeroed array
  // with its last byte held back supplies one.
  EXPECT_EQ(readlink(dangling.c_str(), target, sizeof target - 1), 7);
  EXPECT_STREQ(target, "nowhere");
  EXPECT_FALSE(std::filesystem::exists(folder + "/nowhere"));
  struct stat info;
  // Mode and size are checked before the chmod below, which changes the mode so that the contents
  // can be read.
  ASSERT_EQ(lstat(unreadable.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0u);
  EXPECT_EQ(info.st_size, 4);
  chmod(unreadable.c_str(), 0644);
  EXPECT_EQ(readFile(unreadable), "kept");
  EXPECT_TRUE(std::filesystem::is_directory(folderNamed) && std::filesystem::is_empty(folderNamed));
  EXPECT_TRUE(std::filesystem::is_directory(staleFolder) && std::filesystem::is_empty(staleFolder));
  EXPECT_EQ(readFile(staleFile), "someone's");

  std::vector<std::string> expected = before;
  for (const char* name : {"splinora-006.png", "splinora-006.splinora", "splinora-006.svg", "splinora-007.png",
                           "splinora-007.splinora", "splinora-007.svg"})
    expected.push_back(name);
  std::sort(expected.begin(), expected.end());
  // Numbers 1 to 5 each have one obstacle, so the two saves take 6 and 7. Everything in before
  // must still be listed.
  EXPECT_EQ(filesIn(folder), expected);  // and no temporary of its own left behind
  recordingGl::reset();
  drawFrame();
  EXPECT_EQ(printedNote().rfind("Saved splinora-007 ", 0), 0u) << printedNote();
  for (const std::string& path : {staleFolder, folderNamed}) rmdir(path.c_str());
}

TEST_F(SaveDrawing, ProgramsSavingIntoOneFolderAtOnceNeverShareANumber) {
  // Each saver draws a curve of its own, so every file says whose save it belongs to. They start
  // together on one signal and interleave as the scheduler pleases.
  constexpr int savers = 4, savesEach = 12;
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  std::vector<pid_t> children;
  for (int k = 0; k < savers; ++k) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // A pipe reports its end only when every copy of the write end is closed, so a saver that
      // kept its own would wait forever.
      close(start[1]);
      char go = 0;
      // Blocks until the parent closes its write end, then returns 0. Exit codes 3 and 4 tell a
      // failed start from a failed drawing in the status printed below.
      if (read(start[0], &go, 1) != 0) _exit(3);
      const Drawing mine{{{Bezier, true, {static_cast<float>(10 * (k + 1)), 20, 300, 400}, {}}}};
      if (addDrawingCurves(mine) != AddResult::Added) _exit(4);
      for (int n = 0; n < savesEach; ++n) saveDrawing();
      // _exit leaves without returning into the test framework; otherwise the child would go on
      // with this test and its TearDown, removing files the others are still saving.
      _exit(0);
    }
    children.push_back(child);
  }
  close(start[0]);
  close(start[1]);  // the end of the pipe is every saver's signal to start
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }

  // 4 savers with 12 saves each must fill 1 to 48 with no gap, 144 files in all. Three-digit
  // numbers and the order .png, .splinora, .svg match the sorted list.
  std::vector<std::string> expected;
  char stem[32];
  for (int number = 1; number <= savers * savesEach; ++number) {
    std::snprintf(stem, sizeof stem, "splinora-%03d", number);
    for (const char* extension : {".png", ".splinora", ".svg"}) expected.push_back(stem + std::string(extension));
  }
  ASSERT_EQ(filesIn(folder), expected);
  int savedBy[savers] = {};
  for (int number = 1; number <= savers * savesEach; ++number) {
    SCOPED_TRACE(number);
    std::snprintf(stem, sizeof stem, "/splinora-%03d", number);
    const std::string text = readFile(folder + stem + ".splinora");
    const std::string svg = readFile(folder + stem + ".svg");
    int owner = -1;
    for (int k = 0; k < savers; ++k)
      if (text == "splinora drawing 1\nbezier finished " + std::to_string(10 * (k + 1)) + " 20 300 400\n") owner = k;
    ASSERT_GE(owner, 0) << text;
    ++savedBy[owner];
    // The SVG of the same save: the same saver's line from its first point.
    EXPECT_NE(svg.find("M " + std::to_string(10 * (owner + 1) + 1) + " 580 L 301 200"), std::string::npos) << svg;
  }
  for (int k = 0; k < savers; ++k) EXPECT_EQ(savedBy[k], savesEach) << "saver " << k;
}

TEST_F(SaveDrawing, TheNoteShowsAFolderNameAsTheFontCanDrawItWithItsEndKept) {
  struct Case {
    const char* name;
    std::string folder;
    std::string shown;  // how the note ends
  };
  const std::string pictures = folder + "/Obr\xC3\xA1zky";
  // The literal is split because a hex escape swallows every hex digit after it: "\xBE" followed
  // directly by "a" would be read as one longer escape.
  const std::string deep = pictures + "/\xC4\x8D" "u\xC4\x8Do" "riedky \xC4\xBE" "a\xC4\xBE" "a \xF0\x9F\x96\xBC \xC3\x9F";
  // Accented letters lose their marks, the four-byte picture sign becomes a single "?" and the
  // last letter becomes "ss". The second name is cut at its front, inside "Obrazky".
  const Case cases[] = {
      {"a Slovak folder", pictures, "/Obrazky"},
      {"letters and a picture sign past the row's end", deep, "...brazky/cucoriedky lala ? ss"},
  };
  ASSERT_EQ(mkdir(pictures.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setSaveFolder(c.folder);
    saveDrawing();
    recordingGl::reset();
    drawFrame();
    const std::string note = printedNote();
    EXPECT_EQ(note.rfind("Saved splinora-001 .splinora .svg .png in ", 0), 0u) << note;
    // The text before the folder takes 42 characters, which leaves 30 for it: exactly
    // "...brazky/cucoriedky lala ? ss".
    EXPECT_LE(note.size(), 72u) << note;
    EXPECT_TRUE(note.size() >= c.shown.size() && note.compare(note.size() - c.shown.size(), c.shown.size(), c.shown) == 0)
        << note;
    for (char ch : note) EXPECT_TRUE(ch >= 32 && ch < 127) << note;
    // Only the note's wording is changed; the files go into the folder under its real name.
    EXPECT_TRUE(std::filesystem::exists(c.folder + "/splinora-001.png"));
  }
  // The note that names a missing folder keeps that folder's end in view too.
  setSaveFolder(deep + "/gone");
  saveDrawing();
  recordingGl::reset();
  drawFrame();
  EXPECT_EQ(printedNote().rfind("Not saved: the folder ...", 0), 0u) << printedNote();
  EXPECT_NE(printedNote().find("lala ? ss/gone does not exist"), std::string::npos) << printedNote();
  // "Not saved: the folder " and " does not exist" take 22 and 15 characters, so 35 are left for
  // the dots and the last 32 characters of the path.
  EXPECT_EQ(printedNote().size(), 72u) << printedNote();
  // The subfolders hold saved files, which TearDown's std::remove could not clear.
  std::filesystem::remove_all(pictures);
}

}  // namespace
