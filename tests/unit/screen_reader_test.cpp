// The texts the page gives a screen reader, composed natively: the curve set's description (every
// kind and state of curve, the records that could not be allocated, a long drawing summed up), the
// readout as one line after real frames (the point, the derivative the tangent comes from, the
// focus words, what a note hides, the inset's caption left out, the widest values whole), and the
// pace of the announcements against a scripted clock.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/curve.h"
#include "editor/curve_set_description.h"
#include "editor/frame.h"
#include "instruments/announcement_pace.h"
#include "instruments/curve_focus.h"
#include "instruments/instrument_state.h"
#include "instruments/instruments.h"
#include "instruments/readout.h"
#include "instruments/readout_line.h"
#include "overlay/bottom_note.h"
#include "overlay/font.h"
#include "overlay/frame_timer.h"
#include "tests/support/editor_state.h"
#include "tests/support/instruments_frame_test.h"
#include "tests/support/curve_records.h"

namespace {

// Records as the editor holds them: a Bezier curve's control points (the last the rubber band while
// it is built), a straight Ferguson curve of `points` points and `tangents` vectors.
void addBezier(const std::vector<ScenePoint>& points, bool finished) { addCurveRecord(Bezier, points, {}, finished); }

void addFerguson(int points, int tangents, bool finished) {
  Curve* c = new Curve{nullptr, 0, nullptr, 0, Ferguson, finished};
  if (points > 0) c->points = new ScenePoint[static_cast<size_t>(points)];
  for (int k = 0; k < points; ++k) c->points[k] = {100.0f + 80.0f * static_cast<float>(k), 300.0f, 0.0f};
  if (tangents > 0) c->tangents = new ScenePoint[static_cast<size_t>(tangents)];
  // Each vector the chord between points: every segment straight.
  for (int k = 0; k < tangents; ++k) c->tangents[k] = {80.0f, 0.0f, 0.0f};
  c->pointCount = points;
  c->tangentCount = tangents;
  curves[curveCount++] = c;
}

std::vector<ScenePoint> row(int count) {
  std::vector<ScenePoint> p;
  for (int k = 0; k < count; ++k) p.push_back({50.0f + 30.0f * static_cast<float>(k), 200.0f + 20.0f * static_cast<float>(k % 2), 0.0f});
  return p;
}

std::string description() {
  char text[curveSetDescriptionSize];
  describeCurveSet(text, sizeof text);
  return text;
}

std::string heardLine() {
  char text[readoutLineSize];
  composeReadoutLine(heardReadout(), text, sizeof text);
  return text;
}

class ScreenReader : public InstrumentsFrameTest {};

TEST_F(ScreenReader, TheDrawingAreaIsDescribedCurveByCurve) {
  struct Case {
    const char* what;
    void (*build)();
    const char* words;
  };
  const Case cases[] = {
      {"empty", [] {}, "no curves"},
      {"a Bezier curve begun, no point placed", [] { addBezier({}, false); }, "1 curve: Bezier, no points, being built"},
      {"one point placed and the rubber band", [] { addBezier(row(2), false); },
       "1 curve: Bezier of degree 1, being built"},
      {"finished curves of several degrees",
       [] {
         addBezier(row(2), true);
         addBezier(row(4), true);
         addBezier(row(7), true);
         addBezier({}, true);
       },
       "4 curves: Bezier of degree 1, finished; Bezier of degree 3, finished; Bezier of degree 6, finished; "
       "Bezier, no points, finished"},
      {"Ferguson curves: begun, a point waiting for its vector, finished",
       [] {
         addFerguson(0, 0, false);
         addFerguson(1, 0, false);
         addFerguson(4, 4, true);
       },
       "3 curves: Ferguson, no points, being built; Ferguson of 1 point, being built; Ferguson of 4 points, finished"},
      {"a record that could not be allocated is no curve",
       [] {
         addBezier(row(4), true);
         curves[curveCount++] = nullptr;
         addFerguson(3, 2, false);
       },
       "2 curves: Bezier of degree 3, finished; Ferguson of 3 points, being built"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetEditorState();
    c.build();
    EXPECT_EQ(description(), c.words);
  }
}

TEST_F(ScreenReader, ALongDrawingNamesItsFirstCurvesAndCountsTheRest) {
  std::string named;
  for (int k = 0; k < maxCurves; ++k) {
    addBezier(row(2 + k % 5), k % 3 != 0);
    const int shown = curveCount;
    if (k < curvesNamedInDescription) {
      named += (k > 0 ? "; " : "");
      named += "Bezier of degree " + std::to_string(1 + k % 5) + (k % 3 != 0 ? ", finished" : ", being built");
    }
    const std::string head = std::to_string(shown) + " curve" + (shown == 1 ? "" : "s") + ": " + named;
    if (shown <= curvesNamedInDescription) {
      ASSERT_EQ(description(), head) << shown << " curves";
    } else {
      ASSERT_EQ(description(), head + "; and " + std::to_string(shown - curvesNamedInDescription) + " more")
          << shown << " curves";
    }
  }
  EXPECT_LT(description().size(), 1000u) << "200 curves in a breath";

  // Named curves at the longest their words can be still leave the count of the rest whole.
  resetEditorState();
  for (int k = 0; k < maxCurves; ++k) {
    Curve* c = new Curve{nullptr, 2147483646, nullptr, 0, Bezier, false};
    curves[curveCount++] = c;
  }
  const std::string longest = description();
  EXPECT_EQ(longest.substr(longest.size() - 14), "; and 180 more");
  EXPECT_NE(longest.find("Bezier of degree 2147483646, being built"), std::string::npos);
}

TEST_F(ScreenReader, TheReadoutIsHeardAsOneLineOfItsRows) {
  // A cusp at t = 0.5: the velocity vanishes there and the tangent comes from the second derivative.
  addBezier({{0, 0, 0}, {200, 200, 0}, {0, 200, 0}, {200, 0, 0}}, true);
  // The cubic of the page's instruments scenario, in scene units, at t = 0.75 as the page reads it.
  addBezier({{100, 149, 0}, {180, 399, 0}, {450, 419, 0}, {560, 149, 0}}, true);
  addFerguson(3, 3, true);

  frame();
  EXPECT_EQ(heardLine(), "") << "every instrument off";

  struct Case {
    const char* what;
    bool construction, curvature, inset;
    double t;
    int focusSteps;
    const char* line;
  };
  const Case cases[] = {
      {"T on the curve begun last, a Ferguson segment", true, false, false, 0.5, 0,
       "t = 0.50, x = 220.0, y = 300.0; curvature = 0, r = none"},
      {"the cubic focused at t = 0.75, with C", false, true, false, 0.75, 2,
       "curve 2 of 3, Bezier of degree 3; t = 0.75, x = 453.0, y = 298.1; curvature = -0.003901, r = 256.3"},
      {"the cusp focused", true, true, false, 0.5, 1,
       "curve 1 of 3, Bezier of degree 3; t = 0.50, x = 100.0, y = 150.0, tangent from 2nd derivative; "
       "curvature = unbounded, r = 0"},
      {"a Ferguson segment focused, every instrument off", false, false, false, 0.5, 4,
       "curve 3 of 3, Ferguson, segment 2 of 2"},
      {"the inset alone reads t, and its caption is not the readout's", false, false, true, 0.25, 0, "t = 0.25"},
      {"the inset on the focused cubic", false, false, true, 0.25, 2, "curve 2 of 3, Bezier of degree 3; t = 0.25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetInstruments();
    instrumentState.construction = c.construction;
    instrumentState.curvature = c.curvature;
    instrumentState.inset = c.inset;
    instrumentState.t = c.t;
    for (int k = 0; k < c.focusSteps; ++k) stepCurveFocus(false);
    frame();
    EXPECT_EQ(heardLine(), c.line);
  }

  // Back to every curve with the instruments off: silence again.
  resetInstruments();
  frame();
  EXPECT_EQ(heardLine(), "");
}

TEST_F(ScreenReader, ANoteHidesTheReadoutOnTheSceneButNotFromTheScreenReader) {
  addBezier({{100, 149, 0}, {180, 399, 0}, {450, 419, 0}, {560, 149, 0}}, true);
  instrumentState.construction = true;
  instrumentState.t = 0.75;
  frame();
  const std::string before = heardLine();
  ASSERT_EQ(before, "t = 0.75, x = 453.0, y = 298.1; curvature = -0.003901, r = 256.3");
  showBottomNote("Saved drawing-001");
  frame();
  ASSERT_TRUE(bottomNoteShowing());
  bool readoutPrinted = false;
  for (const GlCall& c : recordingGl::calls())
    if (c.op == GlOp::CallLists && std::string(c.bytes.begin(), c.bytes.end()) == "curvature =") readoutPrinted = true;
  EXPECT_FALSE(readoutPrinted) << "the note has the bottom rows";
  EXPECT_EQ(heardLine(), before);
}

TEST_F(ScreenReader, TheWidestReadoutIsHeardWhole) {
  Readout readout{};
  // Every field at its widest: the focus words of the highest degree, coordinates and radius in the
  // exponent form.
  addReadoutText(readout, readoutFocusRow, 0, "curve 200 of 200, Bezier of degree 2147483646");
  const char* fields[][2] = {{"t =", "0.123"},
                             {"x =", "-1.235e+007"},
                             {"y =", "-9.877e+007"},
                             {"tangent from 12th derivative", nullptr},
                             {"curvature =", "-1.234e-014"},
                             {"r =", "8.104e+013 (circle off the scene)"}};
  int column = 0;
  for (const auto& f : fields) {
    const int fieldRow = std::strcmp(f[0], "curvature =") == 0 || std::strcmp(f[0], "r =") == 0 ? readoutRow
                                                                                                 : readoutPointRow;
    addReadoutText(readout, fieldRow, column++, f[0]);
    if (f[1] != nullptr) addReadoutText(readout, fieldRow, column++, f[1]);
  }
  // The inset's caption, a field on a row of its own, labels the inset and not the readout.
  addReadoutText(readout, 24, 53, "Bernstein, n = 3");
  char text[readoutLineSize];
  composeReadoutLine(readout, text, sizeof text);
  EXPECT_STREQ(text,
               "curve 200 of 200, Bezier of degree 2147483646; t = 0.123, x = -1.235e+007, "
               "y = -9.877e+007, tangent from 12th derivative; curvature = -1.234e-014, "
               "r = 8.104e+013 (circle off the scene)");
  // A buffer too small for it cuts it and still ends it.
  char small[12];
  composeReadoutLine(readout, small, sizeof small);
  EXPECT_STREQ(small, "curve 200 o");
}

TEST(AnnouncementPace, AtMostOneTextPerIntervalEndingOnTheLatestAndSilenceAtOnce) {
  struct Step {
    uint32_t now;
    const char* latest;
    bool given;        // the region takes the text now
    const char* says;  // what it says after the step
  };
  constexpr uint32_t wrap = 0xFFFFFF00u;  // near the 32-bit clock's end
  const Step steps[] = {
      {1000, "", false, ""},                     // silence from the start: nothing to write
      {1000, "t = 0.50", true, "t = 0.50"},      // the first text at once
      {1016, "t = 0.50", false, "t = 0.50"},     // the same text is never given again
      {1033, "t = 0.501", false, "t = 0.50"},    // a change within the interval waits
      {1300, "t = 0.519", false, "t = 0.50"},
      {1499, "t = 0.531", false, "t = 0.50"},
      {1500, "t = 0.532", true, "t = 0.532"},    // the interval past: the latest text
      {1516, "t = 0.533", false, "t = 0.532"},
      {1600, "t = 0.532", false, "t = 0.532"},   // back to what it says: nothing held any more
      {2400, "t = 0.532", false, "t = 0.532"},
      {2401, "", true, ""},                      // silence at once,
      {2402, "t = 0.60", true, "t = 0.60"},      // and, not being spoken, no wait after it
      {2500, "", true, ""},
      {2600, "t = 0.65", false, ""},             // a text within the interval of the last one spoken
      {2902, "t = 0.65", true, "t = 0.65"},
      {wrap, "t = 0.70", true, "t = 0.70"},
      {wrap + 499, "t = 0.75", false, "t = 0.70"},
      {wrap + 500, "t = 0.75", true, "t = 0.75"},  // across the clock's wrap
  };
  AnnouncementPace pace = {};
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.now) + " '" + s.latest + "'");
    EXPECT_EQ(paceAnnouncement(pace, s.latest, s.now), s.given);
    EXPECT_STREQ(pace.said, s.says);
  }

  // A text changing at every frame of a minute at 60 frames a second is given twice a second.
  pace = AnnouncementPace{};
  int given = 0;
  std::string latest;
  for (int frame = 0; frame < 3600; ++frame) {
    latest = "t = " + std::to_string(frame);
    if (paceAnnouncement(pace, latest.c_str(), static_cast<uint32_t>(frame * 1000 / 60))) ++given;
  }
  EXPECT_LE(given, 120);
  EXPECT_GE(given, 110);
}

}  // namespace
