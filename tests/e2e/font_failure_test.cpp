// A font image that is missing or unreadable: its boxes in order, then the program ends with 0.
#include "tests/e2e/scenario.h"

namespace e2e {
namespace {

struct FontCase {
  const char* name;
  // When false, `bytes` is ignored and the font file stays removed.
  bool present;
  std::string bytes;
  std::vector<std::string> captions;  // the boxes, in the order they must come
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// `FontCase`; failure messages then show the name instead of raw bytes.
void PrintTo(const FontCase& c, std::ostream* out) { *out << c.name; }

std::string unknownHeader() {
  // A file header followed by a 64-byte information header: neither of the two sizes accepted.
  std::string bytes = "BM";
  // The explicit lengths keep the zero bytes, at which a plain literal would end. The last field,
  // 0x4e, is 78: 14 bytes of file header plus 64.
  bytes += std::string("\x7a\x00\x00\x00", 4) + std::string(4, '\0') + std::string("\x4e\x00\x00\x00", 4);
  bytes += std::string("\x40\x00\x00\x00", 4) + std::string(60, '\x01');
  return bytes;
}

class FontFailure : public Scenario, public ::testing::WithParamInterface<FontCase> {};

TEST_P(FontFailure, ShowsItsBoxesInOrderAndEnds) {
  const FontCase& c = GetParam();
  ASSERT_TRUE(session->startDisplay(largeScreen)) << session->lastError();
  const ProgramFolder program = copyProgram(session->workDir());
  const std::string font = program.dir + "/data/font.bmp";
  // Only the scenario's own copy is touched, so the built program keeps its font.
  removeFile(font);
  if (c.present) {
    ASSERT_TRUE(writeFile(font, c.bytes));
  }
  ASSERT_TRUE(session->launch(program)) << session->lastError();
  ASSERT_TRUE(session->answerBox(questionCaption, "n")) << session->lastError() << windowList();

  for (size_t i = 0; i < c.captions.size(); ++i) {
    WindowInfo box;
    ASSERT_TRUE(session->waitForWindow(c.captions[i], box, effectTimeout))
        << "box " << i << " \"" << c.captions[i] << "\" missing" << windowList();
    // No later box may be up yet. `hasWindow` matches by title alone, so a later caption equal to
    // the open one is skipped.
    for (size_t later = i + 1; later < c.captions.size(); ++later)
      if (c.captions[later] != c.captions[i]) {
        EXPECT_FALSE(session->hasWindow(c.captions[later])) << windowList();
      }
    // This returns true only once the box has gone, so the next round cannot match it again.
    ASSERT_TRUE(session->answerBox(c.captions[i], "space")) << session->lastError();
  }
  int code = -1;
  ASSERT_TRUE(session->waitForExit(code)) << windowList();
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(session->hasWindow(windowTitle));
}

// The names become part of the test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Font, FontFailure,
    ::testing::Values(FontCase{"Missing", false, "", {"data/font.bmp", errorCaption}},
                      FontCase{"Empty", true, "", {"Error", "data/font.bmp", errorCaption}},
                      FontCase{"UnknownHeader", true, unknownHeader(), {"Error", "data/font.bmp", errorCaption}},
                      FontCase{"Truncated", true, "BM\x10", {"Error", "data/font.bmp", errorCaption}}),
    [](const ::testing::TestParamInfo<FontCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace e2e
