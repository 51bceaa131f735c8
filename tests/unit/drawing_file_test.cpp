// The drawing file: seeded drawings made by clicks survive the file bit for bit, and every malformed
// text is refused with its line and reason, leaving the set as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "drawing/drawing_curves.h"
#include "drawing/drawing_text.h"
#include "editor/curve.h"
#include "editor/frame.h"
#include "sharing/open_drawing.h"
#include "tests/support/editor_state.h"
#include "tests/support/seeded_random.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every test here works on the editor's global state (keys, pointer, curves, shown boxes, recorded
// vertices), so it is reset on both sides of each test. Tests that loop over many drawings must
// call the reset again themselves.
class DrawingFile : public ::testing::Test {
 protected:
  void SetUp() override { resetEditorState(); }
  void TearDown() override { resetEditorState(); }

  // Plays one frame of the program with the pointer in window coordinates, whose y runs opposite
  // to the scene's: scene y is 599 minus pointer y, so a click at (100, 99) lands at (100, 500).
  // The keys are pressed here but not let go; callers count on one call being one press, as when
  // 198 frames with Space must give 198 curves.
  static void frameAt(int32_t x, int32_t y, std::initializer_list<int> codes = {}) {
    fakePlatform::setPointer(x, y);
    for (int code : codes) keys.down[code] = 1;
    drawFrame();
  }

  // A drawing made as a user makes one: curves of both types begun, clicked, some finished, with
  // Backspace now and then, the pointer anywhere a desktop puts it (negative too).
  static void drawSeeded(uint64_t seed) {
    // The generator advances this local copy, so the same seed gives the same drawing on each run.
    uint64_t state = seed;
    const int curvesWanted = 1 + static_cast<int>(nextSeededRandom(state) % 12);
    for (int c = 0; c < curvesWanted; ++c) {
      // The type is set before the Space frame, because that frame begins the curve and takes the
      // type from this global.
      newCurveType = nextSeededRandom(state) % 2 ? Bezier : Ferguson;
      frameAt(0, 0, {vk::Space});
      const int clicks = static_cast<int>(nextSeededRandom(state) % 9);
      for (int k = 0; k < clicks; ++k) {
        // The remainder, 0 to 2999, is made signed before 1000 is taken off, giving -1000 to 1999.
        // Drawing x and y in statements of their own fixes their order; as arguments of one call
        // they could be evaluated in either order, and a seed would not mean the same drawing
        // everywhere.
        const int32_t x = static_cast<int32_t>(nextSeededRandom(state) % 3000) - 1000;
        const int32_t y = static_cast<int32_t>(nextSeededRandom(state) % 3000) - 1000;
        // About one press in seven is Backspace instead of a click, so a curve may end with fewer
        // points than it had presses, or with none.
        frameAt(x, y, {nextSeededRandom(state) % 7 == 0 ? vk::Back : vk::LeftButton});
      }
      // About a third of the curves get the finishing right click; the others are left as they
      // are, so the text has to carry both states.
      if (nextSeededRandom(state) % 3 == 0) frameAt(static_cast<int32_t>(nextSeededRandom(state) % 800), 40,
                                                    {vk::RightButton});
    }
  }

  // Takes the text from the live curves, not from an earlier string. The check is an EXPECT
  // because gtest's ASSERT macros return without a value and do not compile in a function that
  // returns one.
  static std::string textOfSet() {
    Drawing drawing;
    EXPECT_TRUE(drawingFromCurves(drawing));
    return writeDrawingText(drawing);
  }

  // Every vertex of a frame, bit for bit, with the pointer at one place.
  static std::vector<ScenePoint> frameVertices() {
    // Without this the list would also hold vertices of earlier frames. The rubber band of an open
    // curve ends at the pointer, so two results can be compared only because both frames use the
    // same position.
    recordingGl::reset();
    frameAt(640, 123);
    return recordingGl::vertices();
  }
};

// Compares memory rather than values, so +0 and -0 differ and a NaN equals itself. The empty case
// is settled first because data() of an empty vector may be null, which memcmp must not be given
// even for zero bytes.
bool sameBits(const std::vector<ScenePoint>& a, const std::vector<ScenePoint>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(ScenePoint)) == 0);
}

TEST_F(DrawingFile, SeededDrawingsComeBackAsTheSameCurvesAndTheSameBytes) {
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // SetUp runs once for the whole test, so each seed has to clear the curves of the one before.
    resetEditorState();
    drawSeeded(seed);
    const std::string text = textOfSet();
    // The text, the vertices and the count must all be taken before the curves are deleted. This
    // frame presses no key, so it leaves the drawing as it was saved.
    const std::vector<ScenePoint> before = frameVertices();
    const int32_t count = curveCount;

    // Opening adds to the curves already drawn, so without this the count would be twice what was
    // saved.
    deleteAllCurves();
    ASSERT_TRUE(openDrawingText(text.data(), text.size()));
    EXPECT_TRUE(fakePlatform::shownBoxes().empty());
    ASSERT_EQ(curveCount, count);
    EXPECT_TRUE(sameBits(frameVertices(), before));  // every curve, guide line and rubber band
    EXPECT_EQ(textOfSet(), text);

    // And the text alone: read and written again, the same bytes.
    Drawing drawing;
    DrawingError error{};
    // This reads into a plain Drawing without touching the editor, so a failure here points at the
    // reader or writer and not at the step between a Drawing and the live curves.
    ASSERT_TRUE(readDrawingText(text.data(), text.size(), drawing, error)) << error.line << ": " << error.what;
    EXPECT_EQ(writeDrawingText(drawing), text);
  }
}

// Both curves are loaded open, and a single click must reach both: the Bezier curve gains its
// third point, while the Ferguson curve, whose only point has no vector yet, takes the click as
// that vector.
TEST_F(DrawingFile, OpenCurvesGoOnTakingClicksWhereTheyStopped) {
  const std::string text = std::string(drawingHeader) + "\nbezier open 10 20 30 40\nferguson open 5 6 | \n";
  // (the trailing space above is refused; the same without it is read)
  const std::string good = std::string(drawingHeader) + "\nbezier open 10 20 30 40\nferguson open 5 6 |\n";
  EXPECT_FALSE(openDrawingText(text.data(), text.size()));
  ASSERT_TRUE(openDrawingText(good.data(), good.size()));
  // Two and not three: the first line of the refused text was a valid curve, and it must not have
  // stayed behind.
  ASSERT_EQ(curveCount, 2);
  frameAt(100, 99, {vk::LeftButton});
  EXPECT_EQ(curves[0]->pointCount, 3);
  EXPECT_EQ(curves[0]->points[2].x, 100.0f);
  EXPECT_EQ(curves[0]->points[2].y, 500.0f);
  // The vector is the click less the point it belongs to: (100, 500) - (5, 6) = (95, 494).
  ASSERT_EQ(curves[1]->tangentCount, 1);  // the click was the first point's vector
  EXPECT_EQ(curves[1]->tangents[0].x, 95.0f);
  EXPECT_EQ(curves[1]->tangents[0].y, 494.0f);
}

struct Refusal {
  const char* name;
  std::string text;
  int64_t line;
  const char* what;
};

std::string header() { return std::string(drawingHeader) + "\n"; }
std::string decimalHeader() { return std::string(decimalDrawingHeader) + "\n"; }
constexpr const char* notAHeader = "the first line is not \"splinora drawing 1\" or \"splinora drawing 2\"";

// Each text is tried twice: on the reader alone, for the exact line and reason, and then through
// the program, for the message box and the untouched set of curves.
TEST_F(DrawingFile, EveryRefusalNamesItsLineAndReasonAndLoadsNothing) {
  std::string manyCurves = header();
  for (int i = 0; i < 201; ++i) manyCurves += "bezier open\n";
  const Refusal refusals[] = {
      {"empty", "", 0, "the file does not end with a line end"},
      {"no final line end", header() + "bezier open 1 2", 0, "the file does not end with a line end"},
      {"too large", std::string(maxDrawingFile + 1, '\n'), 0, "the file is larger than 16 MiB"},
      {"other header", "splinora drawing 3\n", 1, notAHeader},
      {"carriage return", std::string(drawingHeader) + "\r\n", 1, notAHeader},
      {"version 2 with a carriage return", std::string(decimalDrawingHeader) + "\r\n", 1, notAHeader},
      {"unknown type", header() + "bezier open\nspline open\n", 3, "a line must start with bezier or ferguson"},
      {"leading space", header() + " bezier open\n", 2, "a line must start with bezier or ferguson"},
      {"empty line", header() + "\n", 2, "the line is empty"},
      {"no state", header() + "bezier\n", 2, "finished or open is missing"},
      {"bad state", header() + "bezier done\n", 2, "finished or open was expected after the type"},
      {"two spaces", header() + "bezier open  1 2\n", 2, "words must be separated by one space"},
      {"trailing space", header() + "bezier open 1 2 \n", 2, "words must be separated by one space"},
      {"not a number", header() + "bezier open 1 x\n", 2, "a whole number was expected"},
      {"a fraction", header() + "bezier open 1 2.5\n", 2, "a whole number was expected"},
      {"a plus", header() + "bezier open +1 2\n", 2, "a whole number was expected"},
      {"leading zero", header() + "bezier open 01 2\n", 2, "a number is written with a needless 0 or -"},
      {"minus zero", header() + "bezier open -0 2\n", 2, "a number is written with a needless 0 or -"},
      {"coordinate too far", header() + "bezier open 1000001 2\n", 2, "a coordinate is beyond 1000000 either way"},
      {"huge number", header() + "bezier open 1 -99999999999999999999\n", 2, "a coordinate is beyond 1000000 either way"},
      {"vector too far", header() + "ferguson open 0 0 | 2000001 0\n", 2, "a vector is beyond 2000000 either way"},
      {"odd count", header() + "bezier open 1 2 3\n", 2, "an x without its y"},
      {"Bezier with vectors", header() + "bezier open 1 2 | 3 4\n", 2, "a Bezier curve has no tangent vectors"},
      {"finished Bezier of one point", header() + "bezier finished 1 2\n", 2,
       "a finished Bezier curve has no point or at least two"},
      {"Ferguson without divider", header() + "ferguson open 1 2\n", 2,
       "a Ferguson curve needs \"|\" before its tangent vectors"},
      {"two dividers", header() + "ferguson open 1 2 | 3 4 | 5 6\n", 2, "a Ferguson curve has one \"|\""},
      {"too many vectors", header() + "ferguson open 1 2 | 3 4 5 6\n", 2,
       "a Ferguson curve has as many tangent vectors as points, or one fewer"},
      {"too few vectors", header() + "ferguson open 1 2 3 4 5 6 | 3 4\n", 2,
       "a Ferguson curve has as many tangent vectors as points, or one fewer"},
      {"finished with a point waiting for its vector", header() + "ferguson open 1 2 | 3 4\nferguson finished 1 2 3 4 | 5 6\n",
       3, "a finished Ferguson curve has a tangent vector at every point"},
      {"201 curves", manyCurves, 202, "a drawing has at most 200 curves"},
      {"overlong line", header() + "bezier open" + std::string(maxDrawingLine, ' ') + "\n", 2,
       "the line is longer than 1 MiB"},
      {"a zero byte", header() + std::string("bezier open 1\0 2\n", 17), 2, "a whole number was expected"},
      // Version 2: the same checks, its numbers each the one text the writer gives a float.
      {"2: not a number", decimalHeader() + "bezier open 1.5 x\n", 2, "a number was expected"},
      {"2: a plus", decimalHeader() + "bezier open +1.5 2\n", 2, "a number was expected"},
      {"2: a point without decimals", decimalHeader() + "bezier open 1. 2.5\n", 2, "a number was expected"},
      {"2: decimals without a whole part", decimalHeader() + "bezier open .5 2\n", 2, "a number was expected"},
      {"2: an exponent", decimalHeader() + "bezier open 1e3 2.5\n", 2, "a number was expected"},
      {"2: a comma", decimalHeader() + "bezier open 1,5 2\n", 2, "a number was expected"},
      {"2: leading zero", decimalHeader() + "bezier open 01.5 2\n", 2, "a number is written with a needless 0 or -"},
      {"2: trailing zero", decimalHeader() + "bezier open 1.50 2\n", 2, "a number is written with a needless 0 or -"},
      {"2: a whole number with a point", decimalHeader() + "bezier open 1.0 2.5\n", 2,
       "a number is written with a needless 0 or -"},
      {"2: minus zero", decimalHeader() + "bezier open -0 2.5\n", 2, "a number is written with a needless 0 or -"},
      {"2: below the smallest float", decimalHeader() + "bezier open -0.0000000000000000000000000000000000000000000001 2.5\n", 2,
       "a number has more digits than its float needs"},
      {"2: longer than any float's text", decimalHeader() + "bezier open 1." + std::string(100, '1') + " 2\n", 2,
       "a number has more digits than its float needs"},
      {"2: long and too far", decimalHeader() + "bezier open 12345678." + std::string(100, '1') + " 2\n", 2,
       "a coordinate is beyond 1000000 either way"},
      {"2: more digits than the float needs", decimalHeader() + "bezier open 0.100000001 2\n", 2,
       "a number has more digits than its float needs"},
      {"2: not the nearest of its length", decimalHeader() + "bezier open 0.2 0.30000002\n", 2,
       "a number has more digits than its float needs"},
      {"2: coordinate too far", decimalHeader() + "bezier open 1000000.5 2\n", 2, "a coordinate is beyond 1000000 either way"},
      {"2: huge number", decimalHeader() + "bezier open 1 -1" + std::string(50, '0') + ".5\n", 2,
       "a coordinate is beyond 1000000 either way"},
      {"2: vector too far", decimalHeader() + "ferguson open 0 0 | -2000000.2 0\n", 2, "a vector is beyond 2000000 either way"},
      {"2: odd count", decimalHeader() + "bezier open 1.5 2 3\n", 2, "an x without its y"},
      {"2: two spaces", decimalHeader() + "bezier open  1.5 2\n", 2, "words must be separated by one space"},
      {"2: Bezier with vectors", decimalHeader() + "bezier open 1.5 2 | 3 4\n", 2, "a Bezier curve has no tangent vectors"},
      {"2: finished Ferguson waiting for a vector", decimalHeader() + "ferguson finished 1.5 2 3 4 | 5 6\n", 2,
       "a finished Ferguson curve has a tangent vector at every point"},
      {"2: whole numbers only", decimalHeader() + "bezier finished 1 2 3 4\n", 1, "a drawing of whole numbers only is version 1"},
      {"2: empty", decimalHeader(), 1, "a drawing of whole numbers only is version 1"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    // Each case expects exactly one box and one curve, so those of the case before must be gone.
    resetEditorState();
    Drawing drawing;
    // The drawing starts with a curve in it, so finding it empty afterwards proves that a refusal
    // clears it and not merely that nothing was added.
    drawing.curves.push_back({Bezier, false, {1, 2}, {}});
    // No case expects -1 or a null reason, so a reader that refuses without filling in the error
    // fails the checks below.
    DrawingError error{-1, nullptr};
    EXPECT_FALSE(readDrawingText(r.text.data(), r.text.size(), drawing, error));
    EXPECT_EQ(error.line, r.line);
    EXPECT_STREQ(error.what, r.what);
    EXPECT_TRUE(drawing.curves.empty());

    // Through the program: one box saying the same, and not one curve added.
    frameAt(0, 0, {vk::Space});
    EXPECT_FALSE(openDrawingText(r.text.data(), r.text.size()));
    // The one curve is the one just begun with Space: a refused text must neither add to the set
    // nor clear it.
    EXPECT_EQ(curveCount, 1);
    ASSERT_EQ(fakePlatform::shownBoxes().size(), 1u);
    const ShownMessageBox& box = fakePlatform::shownBoxes()[0];
    const std::string where = r.line > 0 ? "line " + std::to_string(r.line) + ": " : "";
    EXPECT_EQ(box.text, "The drawing was not opened: " + where + r.what + ".");
    EXPECT_EQ(box.caption, "Open drawing");
    EXPECT_EQ(box.flags, mb::Ok | mb::IconExclamation);
  }
}

// 198 drawn and 3 in the file make 201, one over the limit. Two of the three would still fit, but
// a drawing is taken whole or not at all.
TEST_F(DrawingFile, CurvesThatDoNotFitBesideTheDrawnOnesAreRefusedTogether) {
  std::string text = header();
  for (int i = 0; i < 3; ++i) text += "bezier finished 1 2 3 4\n";
  for (int i = 0; i < 198; ++i) frameAt(0, 0, {vk::Space});
  EXPECT_FALSE(openDrawingText(text.data(), text.size()));
  EXPECT_EQ(curveCount, 198);
  ASSERT_EQ(fakePlatform::shownBoxes().size(), 1u);
  EXPECT_EQ(fakePlatform::shownBoxes()[0].text,
            "The drawing was not opened: its 3 curves do not fit beside the 198 drawn (at most 200).");
  // K empties the set, and the very text that was refused is then accepted, so the refusal came
  // from the lack of room and not from the text.
  frameAt(0, 0, {vk::K});
  EXPECT_TRUE(openDrawingText(text.data(), text.size()));
  EXPECT_EQ(curveCount, 3);
}

// Any float within the limits, from every range of exponents: the bits drawn at random, kept when
// they fall within the limit (a zero only as +0, the one zero the file writes).
float randomFloatWithin(uint64_t& state, float limit) {
  for (;;) {
    const uint32_t bits = static_cast<uint32_t>(nextSeededRandom(state));
    float v;
    std::memcpy(&v, &bits, sizeof v);
    // A NaN fails the comparison and an infinity is beyond the limit, so both are drawn again, as
    // is -0. The file writes -0 as plain 0, which would come back with another sign bit and fail
    // the comparison of bits.
    if (std::fabs(v) <= limit && !(v == 0.0f && std::signbit(v))) return v;
  }
}

// Comparing the vectors with == would let +0 pass for -0, which is not bit for bit.
bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

TEST(DecimalDrawing, RandomFloatsComeBackBitForBitAndTheTextAgainByteForByte) {
  // The state lives outside the loop, so each round goes on from the last and gets other numbers,
  // while the fixed seed keeps the whole run repeatable.
  uint64_t state = 25;
  for (int round = 0; round < 400; ++round) {
    Drawing drawing;
    const int count = 1 + static_cast<int>(nextSeededRandom(state) % 6);
    for (int c = 0; c < count; ++c) {
      // The curves are finished, which sets what they must hold to be readable: a Bezier curve at
      // least two points, a Ferguson curve a vector at every point.
      DrawingCurve curve{nextSeededRandom(state) % 2 ? Bezier : Ferguson, true, {}, {}};
      // 2 to 31 points, each an x and a y, hence the 2 * pairs floats pushed below.
      const int pairs = 2 + static_cast<int>(nextSeededRandom(state) % 30);
      // Random bits give mostly tiny magnitudes; scene-sized values (a split's points) come half the time.
      const bool sceneSized = nextSeededRandom(state) % 2 == 0;
      for (int k = 0; k < 2 * pairs; ++k)
        curve.points.push_back(sceneSized ? static_cast<float>(static_cast<double>(nextSeededRandom(state) % 2000001) / 1000.0 - 1000.0)
                                          : randomFloatWithin(state, maxDrawingCoordinate));
      // A vector is a difference of two points, so its limit is 2000000, twice that of a
      // coordinate.
      if (curve.type == Ferguson)
        for (int k = 0; k < 2 * pairs; ++k) curve.tangents.push_back(randomFloatWithin(state, maxDrawingVector));
      drawing.curves.push_back(std::move(curve));
    }
    SCOPED_TRACE(round);
    const std::string text = writeDrawingText(drawing);
    // Compares the header together with its line end, hence the + 1. A round made only of whole
    // numbers would be written as version 1 and stop here, so each round needs at least one number
    // with decimals.
    ASSERT_EQ(text.compare(0, std::strlen(decimalDrawingHeader) + 1, decimalHeader()), 0);
    Drawing back;
    DrawingError error{-1, nullptr};
    ASSERT_TRUE(readDrawingText(text.data(), text.size(), back, error)) << error.line << ": " << error.what;
    // The loop below indexes both lists by the same number, so unequal sizes must end the test
    // first.
    ASSERT_EQ(back.curves.size(), drawing.curves.size());
    for (std::size_t c = 0; c < drawing.curves.size(); ++c) {
      EXPECT_TRUE(sameBits(back.curves[c].points, drawing.curves[c].points));
      EXPECT_TRUE(sameBits(back.curves[c].tangents, drawing.curves[c].tangents));
    }
    EXPECT_EQ(writeDrawingText(back), text);
  }
}

// The cases cover both signs, whole values, rounding in the last digit (a third ends in 4), -0
// written without its sign, and the smallest positive float, written out to its 45th decimal
// because the format has no exponents.
TEST(DecimalDrawing, NumbersAreTheShortestTextsThatReadBack) {
  const struct {
    float value;
    const char* text;
  } cases[] = {{0.5f, "0.5"},          {-0.5f, "-0.5"},           {0.1f, "0.1"},          {1.0f / 3.0f, "0.33333334"},
               {123.456f, "123.456"},  {1000000.0f, "1000000"},   {-0.0f, "0"},           {1e-45f, "0.000000000000000000000000000000000000000000001"},
               {999999.94f, "999999.94"}, {16.0f, "16"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The 0.25 beside each value keeps the drawing at version 2. Without it, values such as 16 or
    // 1000000 would leave whole numbers only, and the header would be that of version 1.
    Drawing drawing{{{Bezier, true, {c.value, 0.25f}, {}}}};
    drawing.curves[0].points.push_back(2.0f);
    drawing.curves[0].points.push_back(3.0f);
    EXPECT_EQ(writeDrawingText(drawing), decimalHeader() + "bezier finished " + c.text + " 0.25 2 3\n");
  }
}

// The version is not stored in the Drawing; the writer picks it from the numbers. One value with
// decimals changes the header of the whole file, yet the whole numbers in it are still written
// without a point.
TEST(DecimalDrawing, AWholeDrawingIsStillVersion1AndOneDecimalMakesItVersion2) {
  Drawing drawing{{{Bezier, true, {120, 100, 250, 500, 520, 480, 700, 140}, {}},
                   {Ferguson, false, {100, 300, 400, 350}, {80, 120}}}};
  EXPECT_EQ(writeDrawingText(drawing),
            "splinora drawing 1\nbezier finished 120 100 250 500 520 480 700 140\nferguson open 100 300 400 350 | 80 120\n");
  // Index 1 is the y of the first vector, so the last number of the last curve is enough to change
  // the first line.
  drawing.curves[1].tangents[1] = 120.5f;
  EXPECT_EQ(writeDrawingText(drawing),
            "splinora drawing 2\nbezier finished 120 100 250 500 520 480 700 140\nferguson open 100 300 400 350 | 80 120.5\n");
  // Today's files read as they did: the README's example, its numbers as floats.
  const std::string v1 =
      "splinora drawing 1\nbezier finished 120 100 250 500 520 480 700 140\nferguson open 100 300 400 350 | 80 120\n"
      "bezier open 300 50 450 90\n";
  Drawing read;
  DrawingError error{-1, nullptr};
  ASSERT_TRUE(readDrawingText(v1.data(), v1.size(), read, error));
  ASSERT_EQ(read.curves.size(), 3u);
  EXPECT_EQ(read.curves[0].points, (std::vector<float>{120, 100, 250, 500, 520, 480, 700, 140}));
  EXPECT_EQ(read.curves[1].tangents, (std::vector<float>{80, 120}));
  // The older text must also be written back unchanged, so opening and saving such a file does not
  // turn it into version 2.
  EXPECT_EQ(writeDrawingText(read), v1);
}

TEST_F(DrawingFile, CurvesBetweenTheUnitsAreSavedAsVersion2AndComeBackBitForBit) {
  // The text must already be in the writer's own form, each number the shortest that reads back to
  // its float. Otherwise it would be refused, or could not equal what is written at the end.
  const std::string text = decimalHeader() + "bezier finished 100.25 100 200.33333 300.1 300 100\nferguson finished 400 100 600.5 100 | 0 50.125 0 -80\n";
  ASSERT_TRUE(openDrawingText(text.data(), text.size()));
  ASSERT_EQ(curveCount, 2);
  EXPECT_EQ(curves[0]->points[1].x, 200.33333f);
  EXPECT_EQ(curves[1]->tangents[0].y, 50.125f);
  EXPECT_EQ(textOfSet(), text);
}

TEST_F(DrawingFile, AFileThatCannotBeReadIsSaidSo) {
  EXPECT_FALSE(openDrawingFile("/nonexistent-folder/none.splinora"));
  ASSERT_EQ(fakePlatform::shownBoxes().size(), 1u);
  // The file was never read, so the message has no line number.
  EXPECT_EQ(fakePlatform::shownBoxes()[0].text, "The drawing was not opened: the file cannot be read.");
}

// Clicks on a Ferguson curve alternate between a point and its vector, so three clicks leave the
// second point without one. The format does not allow that in a finished curve, so the writer
// leaves the point out.
TEST_F(DrawingFile, AFinishedFergusonCurveIsWrittenWithoutThePointThatWaitedForItsVector) {
  newCurveType = Ferguson;
  frameAt(0, 0, {vk::Space});
  frameAt(100, 500, {vk::LeftButton});  // scene (100, 99)
  frameAt(180, 420, {vk::LeftButton});  // its vector (80, 80)
  frameAt(400, 300, {vk::LeftButton});  // a point whose vector never comes
  frameAt(640, 123, {vk::RightButton});
  // Taken while the curve still holds the waiting point. Equality with the frame after reopening
  // shows that leaving the point out changes nothing on the screen.
  const std::vector<ScenePoint> drawnBefore = frameVertices();
  const std::string text = textOfSet();
  EXPECT_EQ(text, header() + "ferguson finished 100 99 | 80 80\n");
  deleteAllCurves();
  ASSERT_TRUE(openDrawingText(text.data(), text.size()));
  EXPECT_TRUE(sameBits(frameVertices(), drawnBefore));
}

TEST_F(DrawingFile, OnlyARegularFileIsReadAndNothingElseIsWaitedFor) {
  // An array and not a pointer to a literal, because mkdtemp writes the name it chose over the six
  // X's.
  char pattern[] = "/tmp/splinora-open-XXXXXX";
  const std::string folder = mkdtemp(pattern);
  const std::string fifo = folder + "/drawing.splinora", dangling = folder + "/gone.splinora";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // The target is looked up in the link's own folder, where nothing has that name, so following
  // the link finds no file. That is why this case expects "cannot be read" and not "not a regular
  // file".
  ASSERT_EQ(symlink("nowhere", dangling.c_str()), 0);
  const std::string notRegular = "The drawing was not opened: the file is not a regular file.";
  const std::string cannotRead = "The drawing was not opened: the file cannot be read.";
  struct Case {
    std::string path;
    // Refers to one of the two strings above, which must therefore outlive the table.
    const std::string& box;
  };
  // A FIFO without a writer once held the open for ever; /dev/zero was read for 16 MiB first.
  const Case cases[] = {{fifo, notRegular}, {"/dev/zero", notRegular}, {folder, notRegular},
                        {dangling, cannotRead}, {folder + "/missing.splinora", cannotRead}};
  // If an open or read blocks, SIGALRM ends the whole test process after 120 seconds instead of
  // letting it hang.
  alarm(120);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Clears the boxes of the case before, so that each path must show exactly one of its own.
    fakePlatform::reset();
    EXPECT_FALSE(openDrawingFile(c.path.c_str()));
    ASSERT_EQ(fakePlatform::shownBoxes().size(), 1u);
    EXPECT_EQ(fakePlatform::shownBoxes()[0].text, c.box);
    EXPECT_EQ(fakePlatform::shownBoxes()[0].caption, "Open drawing");
    EXPECT_EQ(curveCount, 0);
  }
  // Cancels the alarm, which would otherwise go off during a later test in the same process.
  alarm(0);
  // Symbolic links are removed and not followed, so only what was made in this folder goes.
  std::filesystem::remove_all(folder);
}

}  // namespace
