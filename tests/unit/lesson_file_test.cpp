// A lesson kept with its drawing: the lesson line written and read back (t bit for bit), every
// refusal of it, a drawing without a lesson written byte for byte as before, and through the program
// a lesson saved and opened again giving the frame it was saved from, call for call, also when it is
// dropped onto curves already drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "drawing/drawing_curves.h"
#include "drawing/drawing_text.h"
#include "editor/curve.h"
#include "editor/frame.h"
#include "history/curve_history.h"
#include "instruments/curve_focus.h"
#include "instruments/instrument_state.h"
#include "instruments/instruments.h"
#include "sharing/drawing_lesson.h"
#include "sharing/open_drawing.h"
#include "tests/support/editor_state.h"
#include "tests/support/seeded_random.h"

namespace {

// The two headers a drawing text can start with here. The tests expect the writer to use v2 when
// the drawing carries a lesson line and v1 when it does not, and the reader to refuse a lesson
// line under v1.
const std::string v2 = std::string(decimalDrawingHeader) + "\n";
const std::string v1 = std::string(drawingHeader) + "\n";

// Curves of every kind a focus can stop on: a Bezier curve (one stop), a finished Ferguson curve of two
// segments, an open one whose one segment is the preview, and one of a single point (no segment).
const std::string fixtureCurves =
    "bezier finished 120 100 250 500 520 480 700 140\n"
    "ferguson finished 100 300 400 350 600 300 | 80 120 50 0 80 -120\n"
    "ferguson open 100 300 400 350 | 80 120\n"
    "ferguson open 5 6 |\n";

// Starts from a default lesson, sets t and lets the callback change what the case is about, so a
// field the callback leaves alone keeps its default. A case that sets no focusCurve therefore
// expects no focus in its line.
DrawingLesson lessonWith(double t, std::function<void(DrawingLesson&)> set) {
  DrawingLesson lesson;
  lesson.t = t;
  set(lesson);
  return lesson;
}

// Compares t by its bytes rather than with ==, because == would take 0.0 and -0.0 for equal and
// would hide a difference the round trip must not make. The other fields are compared by value.
bool sameLesson(const DrawingLesson& a, const DrawingLesson& b) {
  return std::memcmp(&a.t, &b.t, sizeof a.t) == 0 && a.construction == b.construction && a.curvature == b.curvature &&
         a.inset == b.inset && a.presentation == b.presentation && a.playing == b.playing &&
         a.focusCurve == b.focusCurve && a.focusSegment == b.focusSegment;
}

// Parses the four fixture curves under the v1 header. It checks with EXPECT_TRUE because the
// ASSERT macros return without a value and cannot be used in a function that returns a Drawing.
Drawing fixtureDrawing() {
  Drawing drawing;
  // Line -1 and a null reason stand for no error yet, so a failure that filled in neither would
  // show up in the tests that compare them.
  DrawingError error{-1, nullptr};
  const std::string text = v1 + fixtureCurves;
  EXPECT_TRUE(readDrawingText(text.data(), text.size(), drawing, error));
  return drawing;
}

TEST(LessonFile, EachLessonIsOneLineAfterTheCurvesAndReadsBackToTheSameLesson) {
  // The smallest subnormal double, about 4.94e-324. Its shortest text that reads back to the same
  // double is a single 5 in the 324th decimal place, and since the format has no exponents the
  // line spells out the 323 zeros before it.
  const double smallest = std::numeric_limits<double>::denorm_min();
  // Pairs a lesson with the exact line it must give. The values of t are chosen for their text:
  // 0.1 + 0.2 is not the double nearest 0.3, so it needs all 17 digits of 0.30000000000000004,
  // while 7 / 100.0 comes out as plain 0.07.
  const struct {
    const char* name;
    DrawingLesson lesson;
    std::string line;
  } cases[] = {
      {"the construction at a quarter", lessonWith(0.25, [](DrawingLesson& l) { l.construction = true; }),
       "lesson t 0.25 construction"},
      {"every switch", lessonWith(0.5, [](DrawingLesson& l) {
         l.construction = l.curvature = l.inset = l.presentation = l.playing = true;
       }),
       "lesson t 0.5 construction curvature inset presentation playing"},
      {"a focused Bezier curve", lessonWith(0.5, [](DrawingLesson& l) { l.curvature = true, l.focusCurve = 1; }),
       "lesson t 0.5 curvature focus 1"},
      {"the focus alone, on a Ferguson segment", lessonWith(0.5, [](DrawingLesson& l) { l.focusCurve = 2, l.focusSegment = 2; }),
       "lesson t 0.5 focus 2 segment 2"},
      {"the segment an open curve previews", lessonWith(0.5, [](DrawingLesson& l) { l.inset = true, l.focusCurve = 3, l.focusSegment = 1; }),
       "lesson t 0.5 inset focus 3 segment 1"},
      {"a Ferguson curve that draws no segment", lessonWith(0.5, [](DrawingLesson& l) { l.focusCurve = 4; }),
       "lesson t 0.5 focus 4"},
      {"t at 0, playing", lessonWith(0.0, [](DrawingLesson& l) { l.playing = true; }), "lesson t 0 playing"},
      {"t at 1", lessonWith(1.0, [](DrawingLesson& l) { l.presentation = true; }), "lesson t 1 presentation"},
      {"a hundredth the arrows leave", lessonWith(7 / 100.0, [](DrawingLesson& l) { l.construction = true; }),
       "lesson t 0.07 construction"},
      {"where the sweep stopped", lessonWith(0.1 + 0.2, [](DrawingLesson& l) { l.curvature = true; }),
       "lesson t 0.30000000000000004 curvature"},
      {"the smallest t there is", lessonWith(smallest, [](DrawingLesson& l) { l.playing = true; }),
       "lesson t 0." + std::string(323, '0') + "5 playing"},
  };
  const Drawing drawing = fixtureDrawing();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The path is write, compare with the expected text, read, compare the lesson, write again.
    // The last step also covers the curves, since a curve changed by reading would alter the
    // second text.
    const std::string text = writeDrawingText(drawing, c.lesson);
    EXPECT_EQ(text, v2 + fixtureCurves + c.line + "\n");
    Drawing back;
    DrawingLesson lesson;
    DrawingError error{-1, nullptr};
    // Stops the test on a refusal, because back and lesson would then hold nothing worth
    // comparing; the message shows the reader's own line and reason.
    ASSERT_TRUE(readDrawingText(text.data(), text.size(), back, error, &lesson)) << error.line << ": " << error.what;
    EXPECT_TRUE(sameLesson(lesson, c.lesson));
    EXPECT_EQ(writeDrawingText(back, lesson), text);
  }
}

TEST(LessonFile, AnyTWithinZeroAndOneComesBackBitForBit) {
  // A fixed seed, so a failing t turns up again at the same step of the next run.
  uint64_t state = 250;
  const Drawing drawing = fixtureDrawing();
  int compared = 0;
  for (int i = 0; i < 20000; ++i) {
    // Even steps use the 64 bits as a double directly, which favours tiny values and odd
    // exponents; odd steps spread t evenly over the range. Together they cover both long runs of
    // zeros and long runs of digits.
    const uint64_t bits = nextSeededRandom(state);
    double t;
    if (i % 2 == 0) {
      std::memcpy(&t, &bits, sizeof t);  // every exponent, subnormals too
      // Written as a negated range so that NaN, for which both comparisons are false, is skipped
      // as well. The signbit test drops -0.0, which passes the range check but which the format
      // refuses as a needless minus.
      if (!(t >= 0.0 && t <= 1.0) || std::signbit(t)) continue;
    } else {
      // The shift leaves 53 bits, as many as a double's significand holds, and the divisor is 2 to
      // the 53rd, so the conversion and the division are both exact. The largest result is just
      // below 1.
      t = static_cast<double>(bits >> 11) / 9007199254740992.0;  // uniform over 0 .. 1
    }
    DrawingLesson lesson;
    lesson.t = t;
    // A lesson with t alone is written as no lesson at all, so one switch must be on for t to
    // reach the text.
    lesson.playing = true;
    const std::string text = writeDrawingText(drawing, lesson);
    Drawing back;
    DrawingLesson read;
    DrawingError error{-1, nullptr};
    ASSERT_TRUE(readDrawingText(text.data(), text.size(), back, error, &read)) << error.what << " " << text;
    ASSERT_EQ(std::memcmp(&read.t, &t, sizeof t), 0) << text;
    ASSERT_EQ(writeDrawingText(back, read), text);
    ++compared;
  }
  // The 10000 odd steps are always compared, so a count above 10000 proves that raw bit patterns
  // got through the filter too. Without this the test could pass while skipping that half
  // entirely.
  EXPECT_GT(compared, 10000);
}

TEST(LessonFile, WithoutALessonTheFileIsWhatItWasAndALessonAfter200CurvesIsRead) {
  const Drawing drawing = fixtureDrawing();
  // t alone is no lesson: nothing shows it.
  DrawingLesson onlyT;
  // t differs from its starting value of 0.5 here, which shows that a moved t is not enough to
  // bring in the lesson line or the v2 header.
  onlyT.t = 0.25;
  EXPECT_EQ(writeDrawingText(drawing, onlyT), v1 + fixtureCurves);
  EXPECT_EQ(writeDrawingText(drawing), v1 + fixtureCurves);

  std::string full = v2;
  for (int i = 0; i < 200; ++i) full += "bezier finished 1 2 3 4\n";
  full += "lesson t 0.5 focus 200\n";
  Drawing many;
  DrawingLesson lesson;
  DrawingError error{-1, nullptr};
  ASSERT_TRUE(readDrawingText(full.data(), full.size(), many, error, &lesson)) << error.line << ": " << error.what;
  EXPECT_EQ(lesson.focusCurve, 200);
  // A reader that takes no lesson checks it all the same.
  EXPECT_TRUE(readDrawingText(full.data(), full.size(), many, error));
}

struct Refusal {
  const char* name;
  std::string text;
  int64_t line;
  const char* what;
};

// Reasons shared by several cases below. They are compared character for character, both as the
// reader gives them and inside the message box, so a reworded reason in the reader has to be
// changed here as well.
constexpr const char* order =
    "the lesson line holds, in this order: t, construction, curvature, inset, presentation, playing, focus";
constexpr const char* tOutside = "t lies within 0 and 1";
constexpr const char* moreDigits = "a number has more digits than its float needs";
constexpr const char* needless = "a number is written with a needless 0 or -";
constexpr const char* notACurve = "the focused curve is not one of the drawing's";
constexpr const char* notASegment = "the focused segment is not one of the curve's";
constexpr const char* noSegment = "only a Ferguson curve that draws a segment has one focused";

// The editor's state is global, so it is reset before the test and again after it; otherwise the
// curve and switches set here would leak into whichever test runs next.
class LessonRefusals : public ::testing::Test {
 protected:
  void SetUp() override { resetEditorState(); }
  void TearDown() override { resetEditorState(); }
};

TEST_F(LessonRefusals, EveryOneNamesItsLineAndReasonAndChangesNothing) {
  const std::string curves = v2 + fixtureCurves;  // the lesson line is line 6
  // The cases also fix which reason wins. -0 is a matter of spelling and gives the needless sign,
  // but -0.25 is well spelled and gives the range. The long decimal starting 0.1 reads to the same
  // double as 0.1, so its extra digits are refused. Numbers too big for their type, such as the
  // 400 digit t or focus 99999999999999999999, are reported as out of range and not as malformed.
  const Refusal refusals[] = {
      {"in version 1", v1 + "bezier open 1 2\nlesson t 0.5 construction\n", 3, "a lesson line needs version 2"},
      {"a curve after it", v2 + "lesson t 0.5 construction\nbezier open 1 2\n", 3, "the lesson line is the last line"},
      {"two of them", v2 + "lesson t 0.5 inset\nlesson t 0.5 inset\n", 3, "the lesson line is the last line"},
      {"lesson alone", curves + "lesson\n", 6, "the lesson line starts with \"lesson t\""},
      {"t not first", curves + "lesson construction t 0.5\n", 6, "the lesson line starts with \"lesson t\""},
      {"no t", curves + "lesson t\n", 6, "a number was expected"},
      {"t without its whole part", curves + "lesson t .5 inset\n", 6, "a number was expected"},
      {"t with an exponent", curves + "lesson t 5e-1 inset\n", 6, "a number was expected"},
      {"t with a trailing zero", curves + "lesson t 0.50 inset\n", 6, needless},
      {"t of minus zero", curves + "lesson t -0 inset\n", 6, needless},
      {"t below 0", curves + "lesson t -0.25 inset\n", 6, tOutside},
      {"t above 1", curves + "lesson t 1.5 inset\n", 6, tOutside},
      {"t far above 1", curves + "lesson t 12" + std::string(400, '3') + " inset\n", 6, tOutside},
      {"t with more digits than its double", curves + "lesson t 0.1000000000000000055511151231257827 inset\n", 6,
       moreDigits},
      {"t longer than any double's text", curves + "lesson t 0." + std::string(400, '1') + " inset\n", 6, moreDigits},
      {"t alone", curves + "lesson t 0.25\n", 6, "a lesson line keeps more than t alone"},
      {"out of order", curves + "lesson t 0.5 curvature construction\n", 6, order},
      {"a switch twice", curves + "lesson t 0.5 inset inset\n", 6, order},
      {"an unknown word", curves + "lesson t 0.5 construction sparkles\n", 6, order},
      {"a word after the focus", curves + "lesson t 0.5 focus 1 construction\n", 6, order},
      {"a word after the segment", curves + "lesson t 0.5 focus 2 segment 1 inset\n", 6, order},
      {"a segment without a focus", curves + "lesson t 0.5 inset segment 1\n", 6, order},
      {"a focus without its curve", curves + "lesson t 0.5 focus\n", 6, "a whole number was expected"},
      {"a focus on a word", curves + "lesson t 0.5 focus two\n", 6, "a whole number was expected"},
      {"a focus with a leading zero", curves + "lesson t 0.5 focus 01\n", 6, needless},
      {"a focus on curve 0", curves + "lesson t 0.5 focus 0\n", 6, notACurve},
      {"a focus below 0", curves + "lesson t 0.5 focus -1\n", 6, notACurve},
      {"a focus past the last curve", curves + "lesson t 0.5 focus 5\n", 6, notACurve},
      {"a focus far past it", curves + "lesson t 0.5 focus 99999999999999999999\n", 6, notACurve},
      {"a focus with no curves", v2 + "lesson t 0.5 focus 1\n", 2, notACurve},
      {"a segment on a Bezier curve", curves + "lesson t 0.5 focus 1 segment 1\n", 6, noSegment},
      {"a segment where none is drawn", curves + "lesson t 0.5 focus 4 segment 1\n", 6, noSegment},
      {"a Ferguson focus without its segment", curves + "lesson t 0.5 focus 2\n", 6,
       "a focused Ferguson curve names its segment"},
      {"another word for the segment", curves + "lesson t 0.5 focus 2 inset\n", 6,
       "a focused Ferguson curve names its segment"},
      {"a segment without its number", curves + "lesson t 0.5 focus 2 segment\n", 6, "a whole number was expected"},
      {"segment 0", curves + "lesson t 0.5 focus 2 segment 0\n", 6, notASegment},
      {"a segment past the curve's last", curves + "lesson t 0.5 focus 2 segment 3\n", 6, notASegment},
      {"a segment past an open curve's preview", curves + "lesson t 0.5 focus 3 segment 2\n", 6, notASegment},
      {"two spaces", curves + "lesson t  0.5 inset\n", 6, "words must be separated by one space"},
      {"a trailing space", curves + "lesson t 0.5 inset \n", 6, "words must be separated by one space"},
      {"a trailing space after the focus", curves + "lesson t 0.5 focus 1 \n", 6, "words must be separated by one space"},
      {"a longer first word", curves + "lessons t 0.5 inset\n", 6, "a line must start with bezier or ferguson"},
  };
  // The program as a lesson left it before the refused file: every one of it must stay.
  newCurveType = Bezier;
  // Starts one Bezier curve through the program itself, so there is a curve in slot 0 for the
  // focus to stand on and for the refused file to leave alone.
  keys.down[vk::Space] = 1;
  drawFrame();
  // A copy of the current state with a few fields changed, so the rest of it stays what the
  // program set. The values differ from the defaults, which makes a reset by the refused file
  // visible.
  InstrumentState before = instrumentState;
  before.construction = before.presentation = true;
  before.t = 0.75;
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    Drawing drawing;
    // The drawing and the lesson go in already filled, since a refusal must hand both back empty.
    // With empty ones a reader that left old or half read contents behind would go unnoticed.
    drawing.curves.push_back({Bezier, false, {1, 2}, {}});
    DrawingLesson lesson;
    lesson.inset = true;
    DrawingError error{-1, nullptr};
    EXPECT_FALSE(readDrawingText(r.text.data(), r.text.size(), drawing, error, &lesson));
    EXPECT_EQ(error.line, r.line);
    EXPECT_STREQ(error.what, r.what);
    EXPECT_TRUE(drawing.curves.empty());
    EXPECT_TRUE(sameLesson(lesson, DrawingLesson()));

    // Puts the program back to the same state before each refusal, so a case that changed
    // something cannot make the following ones fail too.
    restoreInstruments(before);
    setCurveFocus({0, 0});
    // Clears the boxes shown by the previous case; the check below expects exactly one.
    fakePlatform::reset();
    // The same text again, now through the opening the user sees. It must show the reader's line
    // and reason in one box and leave the curves, the instruments and the focus as they were.
    EXPECT_FALSE(openDrawingText(r.text.data(), r.text.size()));
    ASSERT_EQ(fakePlatform::shownBoxes().size(), 1u);
    EXPECT_EQ(fakePlatform::shownBoxes()[0].text,
              "The drawing was not opened: line " + std::to_string(r.line) + ": " + r.what + ".");
    EXPECT_EQ(curveCount, 1);
    // The inset is checked to be off because many of the refused lines name it: a lesson applied
    // before its line was fully checked would switch it on.
    EXPECT_TRUE(instrumentState.construction && instrumentState.presentation && !instrumentState.inset);
    EXPECT_EQ(instrumentState.t, 0.75);
    EXPECT_EQ(currentCurveFocus().slot, 0);
  }
}

// Through the program: the scene drawn, saved as its text, the program started anew and the text
// opened; the next frame must make the same calls.
class LessonThroughTheProgram : public ::testing::Test {
 protected:
  // Hooks the instruments into the frame, so that drawFrame steps them and the keys pressed in
  // these tests reach them. The hook is a global pointer and is cleared again in TearDown.
  void SetUp() override {
    resetEditorState();
    frameInstrumentsStep = stepInstruments;
  }
  void TearDown() override {
    frameInstrumentsStep = nullptr;
    resetEditorState();
  }

  // One frame with the pointer at a place and the given keys pressed. Nothing here releases the
  // keys; the tests count on a repeated call being a new press, as when five frames with Left move
  // t by five steps.
  static void frameAt(int32_t x, int32_t y, std::initializer_list<int> codes = {}) {
    fakePlatform::setPointer(x, y);
    for (int code : codes) keys.down[code] = 1;
    drawFrame();
  }

  // Every call of a frame with the pointer at one place, but the frame rate's text, which the
  // frame's timing gives.
  static std::vector<std::string> frameCalls() {
    // Drops what earlier frames recorded, so the list holds this one frame. The pointer is always
    // put at the same place because an open curve's preview and the status line depend on it.
    recordingGl::reset();
    frameAt(430, 210);
    std::vector<std::string> out;
    bool rateSkipped = false;
    for (const GlCall& call : recordingGl::calls()) {
      // Leaves out the first text drawn in the frame, which is the frame rate. Texts after it are
      // kept, so a changed status line still counts as a difference.
      if (call.op == GlOp::CallLists && !rateSkipped) {
        rateSkipped = true;
        continue;
      }
      // The call's bytes are added to its description so that two calls that differ just in the
      // data they carry, such as a text of the same length, do not compare as equal.
      out.push_back(recordingGl::describe(call) + " " + std::string(call.bytes.begin(), call.bytes.end()));
    }
    return out;
  }

  // Saves the scene the way the program would: the curves and the lesson are gathered together,
  // and the writer decides from the lesson whether a lesson line is needed.
  static std::string sceneText() {
    Drawing drawing;
    DrawingLesson lesson;
    EXPECT_TRUE(drawingFromScene(drawing, lesson));
    return writeDrawingText(drawing, lesson);
  }

  // Draws a curve as a user does: Space starts one of the chosen type, each left click places the
  // next point, and a right click finishes it if asked. The type has to be set before the Space
  // frame, and it stays set afterwards.
  static void clickCurve(CurveType type, std::initializer_list<std::pair<int32_t, int32_t>> clicks, bool finish) {
    newCurveType = type;
    frameAt(0, 0, {vk::Space});
    for (const auto& p : clicks) frameAt(p.first, p.second, {vk::LeftButton});
    if (finish) frameAt(700, 300, {vk::RightButton});
  }
};

TEST_F(LessonThroughTheProgram, ALessonOpenedAgainGivesTheFrameItWasSavedFrom) {
  const struct {
    const char* name;
    std::function<void()> lesson;
    std::string line;  // the lesson line the scene is saved with
  } cases[] = {
      {"T at t = 0.25 on one curve",
       [] {
         // t starts at 0.5 and each Left takes 0.05 from it, so five of them give the 0.25 in the
         // expected line.
         clickCurve(Bezier, {{100, 500}, {250, 100}, {520, 120}}, true);
         for (int k = 0; k < 5; ++k) frameAt(0, 0, {vk::Left});
         frameAt(0, 0, {vk::T});
       },
       "lesson t 0.25 construction"},
      {"a focused Ferguson segment with every switch but the sweep",
       [] {
         clickCurve(Bezier, {{100, 500}, {250, 100}}, true);
         clickCurve(Ferguson, {{100, 300}, {180, 260}, {400, 250}, {450, 300}, {600, 320}, {650, 200}}, true);
         for (int k = 0; k < 3; ++k) frameAt(0, 0, {vk::F});  // curve 1, then curve 2's segments 1 and 2
         // With Shift held a step is 0.01, so three steps to the right take t from 0.5 to 0.53.
         for (int k = 0; k < 3; ++k) frameAt(0, 0, {vk::Right, vk::Shift});
         frameAt(0, 0, {vk::T});
         frameAt(0, 0, {vk::C});
         frameAt(0, 0, {vk::B});
         frameAt(0, 0, {vk::L});
       },
       "lesson t 0.53 construction curvature inset presentation focus 2 segment 2"},
      {"the preview of an open Ferguson curve, focused, with an open Bezier curve beside it",
       [] {
         clickCurve(Ferguson, {{100, 300}, {180, 260}, {400, 250}}, false);
         clickCurve(Bezier, {{300, 500}, {350, 100}}, false);
         frameAt(0, 0, {vk::F});
         frameAt(0, 0, {vk::B});
       },
       "lesson t 0.5 inset focus 1 segment 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resetEditorState();
    c.lesson();
    // The frame is recorded before the scene is saved, and the same order is kept after reopening,
    // so both recordings are made at the same point of the sequence.
    const std::vector<std::string> before = frameCalls();
    const std::string text = sceneText();
    // The subtraction on the next line is unsigned: a text shorter than the expected line would
    // wrap round to a huge position and make substr throw instead of failing the check.
    ASSERT_GE(text.size(), c.line.size() + 1);
    EXPECT_EQ(text.substr(text.size() - c.line.size() - 1), c.line + "\n");

    // The program started again, the pointer where it was and the same type chosen for the next curve:
    // the status line shows both, and they are the user's, not the lesson's.
    const CurveType nextType = newCurveType;
    // Wipes the curves, the instruments and the focus, so whatever matches in the second recording
    // can have come from the text alone, apart from the next curve's type, which is put back by
    // hand.
    resetEditorState();
    newCurveType = nextType;
    ASSERT_TRUE(openDrawingText(text.data(), text.size()));
    EXPECT_TRUE(fakePlatform::shownBoxes().empty());
    const std::vector<std::string> after = frameCalls();
    EXPECT_EQ(after.size(), before.size());
    // Runs to the shorter length so that neither list is read past its end, and stops at the first
    // difference, since one call too many or too few would make nearly all later ones differ as
    // well.
    for (std::size_t k = 0; k < std::min(after.size(), before.size()); ++k)
      if (after[k] != before[k]) {
        ADD_FAILURE() << "call " << k << ": " << after[k] << " instead of " << before[k];
        break;
      }
    // Saving the reopened scene must give the same text, which also covers what a frame may not
    // show, such as the exact bits of t.
    EXPECT_EQ(sceneText(), text);
  }
}

TEST_F(LessonThroughTheProgram, DroppedOntoCurvesTheLessonFocusesItsOwnCurveAndAnUndoTakesItBack) {
  // The undo further down needs the history running before the curves are drawn and the file is
  // opened.
  startCurveHistory();
  clickCurve(Bezier, {{100, 500}, {250, 100}}, true);
  clickCurve(Bezier, {{300, 500}, {450, 100}}, true);
  // Gives the program a focus and a switch of its own first, to show that the opened lesson
  // replaces them and is not merged with them.
  frameAt(0, 0, {vk::F});
  frameAt(0, 0, {vk::C});
  const std::string text = v2 + fixtureCurves + "lesson t 0.25 construction playing focus 2 segment 1\n";
  fakePlatform::setCounterPresent(true, 1024);  // a power of two per second keeps the sweep's time exact
  fakePlatform::setCounter(0);
  ASSERT_TRUE(openDrawingText(text.data(), text.size()));
  ASSERT_EQ(curveCount, 6);
  // Slots count from 0 and the file's numbers from 1: two curves are already there, so the file's
  // curve 2 lands in slot 2 + 2 - 1 = 3. Its segment 1 becomes segment 0 in the same way, while
  // the words shown to the user count from 1.
  EXPECT_EQ(currentCurveFocus().slot, 3);  // the file's second curve, after the two drawn
  EXPECT_EQ(currentCurveFocus().segment, 0);
  char words[64];
  describeCurveFocus(currentCurveFocus(), words, sizeof words);
  EXPECT_STREQ(words, "curve 4 of 6, Ferguson, segment 1 of 2");
  // A reference and not a copy, so the checks after the next frame, the undo and the second
  // opening see the state as it is by then.
  const InstrumentState& s = instrumentState;
  EXPECT_TRUE(s.construction && !s.curvature && !s.inset && !s.presentation && s.playing);
  EXPECT_EQ(s.t, 0.25);

  // The sweep plays on from t, upwards, timed from the opening.
  fakePlatform::setCounter(1024);
  frameAt(0, 0);
  // The counter went from 0 to 1024 at 1024 ticks a second, which is exactly one second, and a
  // full sweep from 0 to 1 takes sweepSeconds. Had the timing started anywhere but at the opening,
  // the sum would not match.
  EXPECT_EQ(s.t, 0.25 + 1.0 / sweepSeconds);

  // The opening is one step of the history; the lesson is not: the curves go and with them the focus.
  ASSERT_TRUE(undoCurveChange());
  // One undo removes all four opened curves and leaves the two drawn by hand. The focused curve
  // was among those removed, so the focus falls back to slot -1, which means none.
  EXPECT_EQ(curveCount, 2);
  EXPECT_EQ(currentCurveFocus().slot, -1);
  EXPECT_TRUE(s.construction && s.playing);

  // A drawing that keeps no lesson leaves the lesson as it is.
  frameAt(0, 0, {vk::F});
  // With nothing focused the key starts at the first curve, slot 0. Opening a file without a
  // lesson line must leave that focus and the switches alone, where a lesson with no focus in it
  // would be a different case.
  const std::string plain = v1 + fixtureCurves;
  ASSERT_TRUE(openDrawingText(plain.data(), plain.size()));
  EXPECT_EQ(currentCurveFocus().slot, 0);
  EXPECT_TRUE(s.construction && s.playing);
  stopCurveHistory();
}

TEST_F(LessonThroughTheProgram, WithNothingShowingTheSceneIsSavedAsBeforeLessonsWereKept) {
  clickCurve(Bezier, {{100, 500}, {250, 100}}, true);
  clickCurve(Ferguson, {{100, 300}, {180, 260}}, false);
  // t moved and the instruments switched on and off again: nothing of it shows.
  for (int k = 0; k < 3; ++k) frameAt(0, 0, {vk::Right});
  frameAt(0, 0, {vk::T});
  frameAt(0, 0, {vk::T});
  Drawing drawing;
  // Gathers the curves without a lesson, which gives the text a scene has when there is nothing of
  // a lesson to keep. sceneText must come to the same bytes although t has moved.
  ASSERT_TRUE(drawingFromCurves(drawing));
  EXPECT_EQ(sceneText(), writeDrawingText(drawing));
  // rfind with position 0 can match at the start of the text and nowhere else, so this asks
  // whether the text begins with the v1 header.
  EXPECT_EQ(sceneText().rfind(v1, 0), 0u);
}

}  // namespace
