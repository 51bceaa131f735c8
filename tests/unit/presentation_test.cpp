// Presentation mode's text at twice the size, through the real main-loop pass and the recording
// OpenGL: the lines a note or the focused curve's words are broken into, the readout's fields at the
// widest values inside the scene and clear of each other, of the status line, of the edit mode's
// line and of the inset, the scene cleared under them, the glyphs magnified unfiltered, and long
// notes inside the scene.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/shell.h"
#include "editor/curve.h"
#include "instruments/basis_inset.h"
#include "instruments/curve_at_t.h"
#include "instruments/instrument_state.h"
#include "instruments/readout.h"
#include "overlay/bottom_note.h"
#include "overlay/font.h"
#include "overlay/text_lines.h"
#include "system/input_state.h"
#include "tests/support/editor_state.h"
#include "tests/support/curve_records.h"
#include "tests/support/fake_shell.h"
#include "tests/support/font_folder.h"
#include "tests/support/seeded_random.h"

namespace {

std::vector<std::string> broken(const char* text, int width, int maxLines) {
  TextLine lines[3];
  const int count = breakIntoLines(text, width, lines, maxLines);
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.emplace_back(lines[i].text);
  return out;
}

TEST(TextLines, ANoteOrTheFocusedCurvesWordsBreakAfterPunctuationElseAtSpacesElseInAWord) {
  struct Case {
    const char* text;
    int maxLines;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", 3, {}},
      {"Undone: delete all, 3 curves back", 3, {"Undone: delete all, 3 curves back"}},
      {"123456789012345678901234567890123456", 3, {"123456789012345678901234567890123456"}},
      // After the last comma or colon that lets the line fit.
      {"curve 200 of 200, Bezier of degree 1000", 2, {"curve 200 of 200,", "Bezier of degree 1000"}},
      {"curve 12 of 200, Ferguson, segment 2147483647 of 2147483647", 2,
       {"curve 12 of 200, Ferguson,", "segment 2147483647 of 2147483647"}},
      {"Degree not raised: finish the curve first", 3, {"Degree not raised:", "finish the curve first"}},
      // No punctuation: at the last space that fits.
      {"Split at t = 0.50 into two curves of degree 3", 3, {"Split at t = 0.50 into two curves of", "degree 3"}},
      {"Saved splinora-001 .splinora .svg .png", 3, {"Saved splinora-001 .splinora .svg", ".png"}},
      // Breaking after the punctuation would take a fourth line: at spaces alone, in three.
      // Breaking after the punctuation would take a line more than there are: at spaces alone.
      {"a, xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy", 2,
       {"a, xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy"}},
      {"a, xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy", 3,
       {"a,", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy"}},
      // A word longer than a line (a path) is cut where the line ends; spaces at a break are dropped.
      {"aa, bb, cc, dd, eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee ff", 3,
       {"aa, bb, cc, dd,", "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee", "eeeeeeeeeeeeee ff"}},
      {"Saved /home/teacher/lessons/bezier-curves/splinora-001.svg", 3,
       {"Saved", "/home/teacher/lessons/bezier-curves/", "splinora-001.svg"}},
      {"  leading   and   many   spaces   between   the   words   here", 3,
       {"leading   and   many   spaces", "between   the   words   here"}},
      // More than the lines hold: the last says something follows.
      {"one two three four five six seven eight nine ten eleven twelve", 1, {"one two three four five six seven..."}},
      {"curve 1 of 2, Ferguson, segment 1 of 2", 1, {"curve 1 of 2, Ferguson, segment 1..."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(broken(c.text, largeRowCells, c.maxLines), c.lines);
  }
}

// The bottom row holds 72 characters; three large lines hold any of them, whatever its words.
TEST(TextLines, ThreeLargeLinesHoldAnyNoteOfTheBottomRow) {
  uint64_t state = 25;
  for (int run = 0; run < 20000; ++run) {
    std::string text;
    const size_t length = 1 + nextSeededRandom(state) % 72;
    // Words of random lengths, a few longer than a line, with one or two spaces between.
    while (text.size() < length) {
      const uint64_t r = nextSeededRandom(state) % 100;
      const size_t word = r < 5 ? 30 + r * 3 : 1 + r % 19;
      text.append(word, static_cast<char>('a' + run % 26));
      if (nextSeededRandom(state) % 5 == 0) text += ',';
      text.append(1 + nextSeededRandom(state) % 2, ' ');
    }
    text.resize(length);
    const std::vector<std::string> lines = broken(text.c_str(), largeRowCells, 3);
    std::string joined, squeezed;
    for (const std::string& line : lines) {
      ASSERT_LE(line.size(), static_cast<size_t>(largeRowCells)) << text;
      ASSERT_FALSE(line.empty()) << text;
      joined += line;
    }
    for (char ch : text)
      if (ch != ' ') squeezed += ch;
    std::string joinedSqueezed;
    for (char ch : joined)
      if (ch != ' ') joinedSqueezed += ch;
    ASSERT_EQ(joinedSqueezed, squeezed) << "nothing lost or cut off: \"" << text << "\"";
  }
}

// One text as printed, in scene units: the box of its glyphs' quads and where its pen ends.
struct Printed {
  float left, bottom, right, top, penEnd;
  bool large;
  bool unfiltered;  // printed while the texture is magnified unfiltered
  std::string text;
};

std::vector<Printed> printedTexts() {
  std::vector<Printed> out;
  float x = 0, y = 0;
  bool large = false, nearest = false;
  for (const GlCall& c : recordingGl::calls()) {
    if (c.op == GlOp::LoadIdentity) x = y = 0, large = false;
    if (c.op == GlOp::Translatef) x += c.f[0], y += c.f[1];
    if (c.op == GlOp::Scalef) large = c.f[0] == 2.0f && c.f[1] == 2.0f && c.f[2] == 1.0f;
    if (c.op == GlOp::TexParameteri && c.i[1] == GL_TEXTURE_MAG_FILTER) nearest = c.i[2] == GL_NEAREST;
    if (c.op != GlOp::CallLists || c.bytes.empty()) continue;
    const float advance = large ? 22.0f : 11.0f, glyph = large ? 32.0f : 16.0f;
    const auto n = static_cast<float>(c.bytes.size());
    out.push_back({x, y, x + advance * (n - 1) + glyph, y + glyph, x + advance * n, large, nearest,
                   std::string(c.bytes.begin(), c.bytes.end())});
  }
  return out;
}

bool overlap(const Printed& a, float left, float bottom, float right, float top) {
  return a.left < right && left < a.right && a.bottom < top && bottom < a.top;
}

bool black(const ScenePoint& c) { return c.x == 0.0f && c.y == 0.0f && c.z == 0.0f; }

// A black band of the clearing (or the inset's box) covering exactly this box.
bool clearedUnder(const Printed& p) {
  for (const DrawBatch& b : recordingGl::batches()) {
    if (b.mode != GL_QUADS || b.vertices.size() != 4 || !black(b.colours[0])) continue;
    if (b.vertices[0].x <= p.left && b.vertices[0].y == p.bottom && b.vertices[2].x >= p.right &&
        b.vertices[2].y == p.top)
      return true;
  }
  return false;
}

Curve* addCurve(CurveType type, const std::vector<ScenePoint>& points, const std::vector<ScenePoint>& tangents) {
  return addCurveRecord(type, points, tangents, true);
}

class Presentation : public ::testing::Test {
 protected:
  void SetUp() override {
    resetEditorState();
    fakeShell::reset();
    fullscreen = true;
    active = true;
    fakePlatform::queueAnswer(mb::IdYes);
    ASSERT_TRUE(startProgram());
  }
  void TearDown() override {
    fakePlatform::setMilliseconds(1000000);  // no note outlives the test
    endProgram();
    resetEditorState();
  }
  static void tap(int code) {
    setKeyState(static_cast<uint64_t>(code), true);
    setKeyState(static_cast<uint64_t>(code), false);
  }
  // One pass of the main loop, with only its calls recorded.
  static void pass() {
    recordingGl::calls().clear();
    ASSERT_EQ(runFramePass(), PassResult::Continue);
  }
  FontFolder folder{"splinora-presentation-test"};
};

// A Bezier curve of degree 200 far off the scene, whose point at t = 0.123 reads at the widest
// (exponent) coordinates and a 13-digit radius, beside a Ferguson curve whose focused words take
// two lines; each focused in turn with T, C, B, edit mode and L on.
TEST_F(Presentation, AtTheWidestValuesTheTextIsTwiceAsLargeInsideTheSceneAndClearOfItselfTheStatusLineAndTheInset) {
  std::vector<ScenePoint> far;
  for (int k = 0; k <= 200; ++k)
    far.push_back({-12345678.0f + 100.0f * static_cast<float>(k), -98765432.0f, 0.0f});
  far[25].y += 8.0f;  // bent so little beside its length that the circle is off the scene
  addCurve(Bezier, far, {});
  addCurve(Ferguson, {{100, 300, 0}, {300, 320, 0}, {500, 300, 0}}, {{60, 0, 0}, {60, 0, 0}, {60, 0, 0}});
  for (int code : {vk::T, vk::C, vk::B, vk::E, vk::L}) tap(code);
  instrumentState.t = 0.123;
  const struct {
    int focusTaps;
    std::vector<std::string> focusLines;
    const char* caption;
  } scenes[] = {
      {1, {"curve 1 of 2, Bezier of degree 200"}, "Bernstein, n = 200"},
      {1, {"curve 2 of 2, Ferguson,", "segment 1 of 2"}, "Hermite"},
  };
  for (const auto& scene : scenes) {
    SCOPED_TRACE(scene.caption);
    for (int k = 0; k < scene.focusTaps; ++k) tap(vk::F);
    pass();
    ASSERT_TRUE(instrumentState.presentation && instrumentState.construction && instrumentState.curvature);
    const std::vector<Printed> texts = printedTexts();
    std::vector<Printed> large, status;
    for (const Printed& p : texts) (p.large ? large : status).push_back(p);
    // The status line's texts, and the edit mode's line, at their own size.
    ASSERT_FALSE(status.empty());
    int editLines = 0;
    for (const Printed& p : status) {
      EXPECT_FALSE(p.unfiltered) << p.text;
      if (p.bottom == 584) continue;
      ++editLines;
      EXPECT_EQ(p.text.rfind("Edit mode:", 0), 0u) << p.text;
      EXPECT_FALSE(overlap(p, insetLeft, largeInsetBottom, insetRight, largeInsetTop)) << "over the inset";
    }
    EXPECT_EQ(editLines, 1);

    std::vector<std::string> focus;
    std::string caption;
    for (const Printed& p : large) {
      SCOPED_TRACE(p.text);
      EXPECT_TRUE(p.unfiltered) << "magnified unfiltered";
      EXPECT_EQ(p.top - p.bottom, 32.0f) << "twice as high";
      // Inside the scene (x -1 to 799, y 0 to 600): the glyphs' ink ends where the pen does, and
      // the quads below the status line's row.
      EXPECT_GE(p.left, 0.0f);
      EXPECT_LE(p.penEnd, 799.0f);
      EXPECT_GE(p.bottom, 0.0f);
      EXPECT_LE(p.top, 584.0f) << "into the status line";
      EXPECT_TRUE(clearedUnder(p)) << "no stroke may cross it";
      for (const Printed& q : texts) {
        if (q.text == p.text) continue;
        EXPECT_FALSE(overlap(p, q.left, q.bottom, q.right, q.top)) << "runs into " << q.text;
      }
      EXPECT_FALSE(overlap(p, insetLeft, largeInsetBottom, insetRight, largeInsetTop)) << "over the inset";
      if (p.bottom == 584 - 16 * largeFocusRow || p.bottom == 584 - 16 * (largeFocusRow - 2)) focus.push_back(p.text);
      if (p.bottom == 584 - 16 * largeInsetCaptionRow) caption = p.text;
    }
    EXPECT_EQ(focus, scene.focusLines);
    EXPECT_EQ(caption, scene.caption);
    // The caption ends at the box's right side, on the row above it.
    for (const Printed& p : large)
      if (p.text == scene.caption) {
        EXPECT_EQ(p.penEnd, static_cast<float>(insetRight));
        EXPECT_GE(p.bottom, static_cast<float>(largeInsetTop));
      }
    // The readout's own fields, at the widest for the curve far off.
    std::vector<std::string> fields;
    for (const Printed& p : large)
      if (p.bottom < 584 - 16 * largeFocusRow) fields.push_back(p.text);
    if (scene.caption[0] == 'B') {
      ASSERT_EQ(fields.size(), 11u);
      EXPECT_EQ(fields[3], "-1.234e+007");
      EXPECT_EQ(fields[5], "-9.877e+007");
      EXPECT_EQ(fields.back(), "(circle off the scene)");
    }
    // The box of the inset where it belongs, drawn as high as in presentation mode.
    bool box = false;
    for (const DrawBatch& b : recordingGl::batches())
      box = box || (b.mode == GL_QUADS && b.vertices.size() == 4 && b.vertices[0].x == insetLeft &&
                    b.vertices[0].y == largeInsetBottom && b.vertices[2].y == largeInsetTop);
    EXPECT_TRUE(box);
  }
  // After every text, the font's texture is magnified as it was.
  const std::vector<GlCall> filters = recordingGl::callsOf(GlOp::TexParameteri);
  ASSERT_FALSE(filters.empty());
  EXPECT_EQ(filters.back().i[2], GL_LINEAR);

  // L again: the readout at its own size once more.
  tap(vk::L);
  pass();
  for (const Printed& p : printedTexts()) EXPECT_FALSE(p.large) << p.text;
  EXPECT_TRUE(recordingGl::callsOf(GlOp::Scalef).empty());
  EXPECT_TRUE(recordingGl::callsOf(GlOp::TexParameteri).empty());
}

// The help screens keep their rows as they are: while one is held the text is at its own size and the
// inset at its own place, and presentation mode's text comes back when it is let go.
TEST_F(Presentation, WhileAHelpScreenIsHeldTheTextIsAtItsOwnSizeAndTheInsetAtItsOwnPlace) {
  addCurve(Bezier, {{100, 300, 0}, {300, 500, 0}, {500, 300, 0}}, {});
  for (int code : {vk::T, vk::B, vk::L}) tap(code);
  showBottomNote("This change cannot be undone: not enough memory");
  const auto insetAt = [](float bottom, float top) {
    for (const DrawBatch& b : recordingGl::batches())
      if (b.mode == GL_QUADS && b.vertices.size() == 4 && b.vertices[0].x == insetLeft && b.vertices[0].y == bottom &&
          b.vertices[2].y == top)
        return true;
    return false;
  };
  for (int help : {0, vk::H, vk::I, 0}) {
    SCOPED_TRACE(help);
    if (help != 0) setKeyState(static_cast<uint64_t>(help), true);
    pass();
    if (help != 0) setKeyState(static_cast<uint64_t>(help), false);
    bool large = false;
    for (const Printed& p : printedTexts()) large = large || p.large;
    EXPECT_EQ(large, help == 0);
    EXPECT_EQ(insetAt(largeInsetBottom, largeInsetTop), help == 0);
    EXPECT_EQ(insetAt(insetBottom, insetTop), help != 0);
  }
}

// The tangent's remark and the circle's: each on a remark row of its own, under the radius, at the
// widest coordinates and the longest radius.
TEST_F(Presentation, TheReadoutsRemarksTakeRowsOfTheirOwnUnderTheRadius) {
  // n coincident points and one more: at t = 0 the tangent follows the n-th derivative.
  std::vector<ScenePoint> cusp(16, ScenePoint{-1000000, -1000000, 0});
  cusp.push_back({-999000, -1000000, 0});
  const PointAtT atCusp = bezierAtT(static_cast<int>(cusp.size()), cusp.data(), 0.0);
  const auto pointWith = [](double curvature) {
    PointAtT at{};
    at.point = {-1000000, 1000000};
    at.velocity = {1.0, 0.0};
    at.acceleration = {0.0, curvature};
    at.scale = 1000000;
    return at;
  };
  const PointAtT longestRadius = pointWith(1e-12), widestCurvature = pointWith(-1.234e-9);
  const struct {
    const char* what;
    const PointAtT& at;
    const char* widest;  // the widest field
    std::vector<std::string> remarks;
  } cases[] = {
      {"the tangent from the 16th derivative", atCusp, "-1000000.0", {"tangent from 16th derivative"}},
      {"a radius of 13 digits", longestRadius, "1000000000000", {"(circle off the scene)"}},
      {"a curvature of 15 characters", widestCurvature, "-0.000000001234", {"(circle off the scene)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Readout r = composeReadout(0.123, true, &c.at, true);
    ASSERT_TRUE(r.large);
    std::vector<std::string> remarks;
    bool widest = false;
    for (int i = 0; i < r.count; ++i) {
      const ReadoutField& f = r.field[i];
      widest = widest || std::string(f.text) == c.widest;
      const int end = f.column + static_cast<int>(std::string(f.text).size());
      EXPECT_LE(end, largeRowCells) << f.text;
      if (f.row >= largeFirstRemarkRow) remarks.emplace_back(f.text);
      // No two fields on one line meet.
      for (int j = 0; j < i; ++j)
        if (r.field[j].row == f.row) {
          const int otherEnd = r.field[j].column + static_cast<int>(std::string(r.field[j].text).size());
          EXPECT_TRUE(end < r.field[j].column || otherEnd < f.column) << f.text << " and " << r.field[j].text;
        }
    }
    EXPECT_EQ(remarks, c.remarks);
    EXPECT_TRUE(widest) << c.widest;
  }
}

// A note at twice the size in the lines it takes, the last on the bottom row, inside the scene; with
// the instruments on it holds the readout's place and its rows are cleared across the scene.
TEST_F(Presentation, ALongNoteStaysInsideTheSceneInTheLinesItTakes) {
  addCurve(Bezier, {{100, 100, 0}, {300, 500, 0}, {500, 100, 0}}, {});
  tap(vk::L);
  const std::string widest(72, 'w');
  const struct {
    std::string note;
    std::vector<std::string> lines;
  } cases[] = {
      {"Nothing to undo", {"Nothing to undo"}},
      {"This change cannot be undone: not enough memory", {"This change cannot be undone:", "not enough memory"}},
      {"Saved splinora-001 .splinora .svg .png in /home/teacher/Pictures/lessons",
       {"Saved splinora-001 .splinora .svg", ".png in", "/home/teacher/Pictures/lessons"}},
      {widest, {widest.substr(0, 36), widest.substr(36)}},
  };
  for (bool instruments : {false, true}) {
    instrumentState.construction = instruments;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.note);
      showBottomNote(c.note.c_str());
      pass();
      std::vector<Printed> note;
      for (const Printed& p : printedTexts())
        if (p.large) note.push_back(p);
      ASSERT_EQ(note.size(), c.lines.size()) << "the readout gives way to the note";
      for (size_t k = 0; k < note.size(); ++k) {
        EXPECT_EQ(note[k].text, c.lines[k]);
        EXPECT_EQ(note[k].left, 0.0f);
        EXPECT_LE(note[k].penEnd, 799.0f);
        EXPECT_EQ(note[k].bottom, static_cast<float>(584 - 16 * 36 + 32 * static_cast<int>(note.size() - 1 - k)));
      }
      if (!instruments) continue;
      // Cleared across the scene from the bottom row to the top of the note's first line.
      bool band = false;
      for (const DrawBatch& b : recordingGl::batches())
        band = band || (b.mode == GL_QUADS && black(b.colours[0]) && b.vertices[0].x == -1.0f &&
                        b.vertices[0].y == 8.0f && b.vertices[2].x == 799.0f && b.vertices[2].y == note.front().top);
      EXPECT_TRUE(band);
    }
  }
}

}  // namespace
