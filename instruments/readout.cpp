// The readout lines and the instruments' help screen, printed with the bitmap font.
#include "instruments/readout.h"

#include <cmath>
#include <cstring>

#include "instruments/palette.h"
#include "overlay/bottom_note.h"
#include "overlay/font.h"
#include "overlay/number_format.h"
#include "overlay/text_lines.h"
#include "system/opengl.h"

namespace {

// Where each label stands; its value follows 4 cells on (12 after the curvature's). A coordinate of
// up to 10 characters ("-1000000.0"), a curvature of up to 15 and a radius of up to 13 keep every
// field clear of the next and inside the row's 72 cells, or at twice the size its 36 large cells.
struct Cell {
  int row;
  int column;
};
struct ReadoutLayout {
  Cell t, x, y, tangent, curvature, radius;
};
constexpr ReadoutLayout rowLayout = {{readoutPointRow, 0},  {readoutPointRow, 12}, {readoutPointRow, 28},
                                     {readoutPointRow, 44}, {readoutRow, 0},       {readoutRow, 29}};
// The tangent's remark takes the first free remark row.
constexpr ReadoutLayout largeLayout = {{largeTRow, 0},           {largePointRow, 0},     {largePointRow, 16},
                                       {largeFirstRemarkRow, 0}, {largeCurvatureRow, 0}, {largeRadiusRow, 0}};
constexpr int widestCoordinate = 10;
constexpr int widestCurvature = 15;
constexpr int widestRadius = 13;

// Four significant digits for the curvature and the radius, as the frame rate has.
constexpr int digits = 4;

constexpr const char* offTheScene = " (circle off the scene)";

constexpr HelpLine helpLines[] = {
    {10, 3, 0, "Instruments: the curve at a parameter t"},
    {14, 6, 0, "Instrument keys:"},
    {15, 8, 1, "I - this help"},
    {15, 9, 1, "T - de Casteljau construction at t"},
    {15, 10, 1, "C - tangent, normal and osculating circle at t"},
    {15, 11, 1, "P - play or pause t sweeping 0 to 1 and back"},
    {15, 12, 1, "Right, Left - t up or down by 0.05"},
    {15, 13, 1, "Shift + Right, Left - t up or down by 0.01"},
    {15, 14, 1, "Bottom lines: t, the point, curvature and radius"},
    {15, 15, 1, "at t of the focused curve, else the last begun."},
    {15, 17, 1, "Ferguson curves: the point at t on every segment"},
    {20, 18, 1, "and its tangent vector at a third of its length,"},
    {20, 19, 1, "as in the segment's Bezier form; with T also the"},
    {20, 20, 1, "tangent vectors at the points of a finished curve."},
};

// The lesson's keys and the operations at t, under the editing keys' help; row 34 stays free for the
// focused curve's words above the readout.
constexpr HelpLine lessonHelpLines[] = {
    {14, 26, 0, "Lesson keys:"},
    {15, 27, 1, "F, Shift+F - focus the next, previous curve"},
    {15, 28, 1, "B - basis functions at t; above degree 24"},
    {20, 29, 1, "25 of them, spread evenly from first to last"},
    {15, 30, 1, "L - presentation: lines, dots and text twice as large"},
    {15, 31, 1, "X - split the focused or last curve at t in two"},
    {15, 32, 1, "R - raise its degree by one, the same curve"},
    {20, 33, 1, "(finished Bezier curves; each undone by Ctrl+Z)"},
};

// The level legend: its label, then each level's number in that level's colour.
constexpr int legendRow = 16;
constexpr int legendColumn = 15;
constexpr const char* legendNumbers[] = {"0", "1", "2", "3", "4"};

// Appends text to a field, never past its end.
void append(ReadoutField& f, const char* text) {
  const size_t used = std::strlen(f.text);
  std::strncat(f.text, text, sizeof f.text - 1 - used);
}

ReadoutField& addField(Readout& r, int row, int column, const char* label) {
  ReadoutField& f = r.field[r.count++];
  f.row = row;
  f.column = column;
  f.text[0] = '\0';
  append(f, label);
  return f;
}

// The plain text when it has at most `widest` characters, otherwise the exponent form of the frame
// rate, which is never longer than 11.
void appendNumber(ReadoutField& f, bool plain, const char* text, double value, int widest) {
  append(f, plain && std::strlen(text) <= static_cast<size_t>(widest) ? text : formatSignificant(value, digits));
}

void appendDecimals(ReadoutField& f, double value, int decimals, int widest) {
  char text[40];
  const bool plain = formatDecimals(value, decimals, text, sizeof text);
  appendNumber(f, plain, text, value, widest);
}

void appendPlain(ReadoutField& f, double value, int widest) {
  char text[40];
  const bool plain = formatPlain(value, digits, text, sizeof text);
  appendNumber(f, plain, text, value, widest);
}

const char* ordinalSuffix(int n) {
  if (n % 100 >= 11 && n % 100 <= 13) return "th";
  if (n % 10 == 1) return "st";
  if (n % 10 == 2) return "nd";
  if (n % 10 == 3) return "rd";
  return "th";
}

}  // namespace

Readout composeReadout(double t, bool playing, const PointAtT* lastCurve, bool large) {
  const ReadoutLayout& at = large ? largeLayout : rowLayout;
  Readout r{};
  r.large = large;
  addField(r, at.t.row, at.t.column, "t =");
  // Two decimals say t exactly where it stands on a hundredth, as the arrows leave it.
  const bool onHundredth = std::round(t * 100.0) / 100.0 == t;
  appendDecimals(addField(r, at.t.row, at.t.column + 4, ""), t, playing || !onHundredth ? 3 : 2, 5);
  if (lastCurve == nullptr) return r;

  addField(r, at.x.row, at.x.column, "x =");
  appendDecimals(addField(r, at.x.row, at.x.column + 4, ""), lastCurve->point.x, 1, widestCoordinate);
  addField(r, at.y.row, at.y.column, "y =");
  appendDecimals(addField(r, at.y.row, at.y.column + 4, ""), lastCurve->point.y, 1, widestCoordinate);

  const Frenet frenet = frenetAt(*lastCurve);
  // The circle is left out where it is larger than the scene (osculatingCircle); the readout says so.
  PlanePoint centre{};
  double drawn = 0.0;
  const bool curved = frenet.hasTangent && !frenet.unbounded && frenet.curvature != 0.0;
  const bool offScene = curved && !osculatingCircle(*lastCurve, frenet, centre, drawn);
  if (frenet.hasTangent && frenet.order > 1) {
    // At twice the size the remarks have rows of their own, the circle's first.
    const int row = large ? largeFirstRemarkRow + (offScene ? 2 : 0) : at.tangent.row;
    ReadoutField& f = addField(r, row, at.tangent.column, "tangent from ");
    char number[8];
    formatDecimals(frenet.order, 0, number, sizeof number);
    append(f, number);
    append(f, ordinalSuffix(frenet.order));
    append(f, " derivative");
  }

  addField(r, at.curvature.row, at.curvature.column, "curvature =");
  ReadoutField& curvature = addField(r, at.curvature.row, at.curvature.column + 12, "");
  addField(r, at.radius.row, at.radius.column, "r =");
  ReadoutField& radius = addField(r, at.radius.row, at.radius.column + 4, "");
  if (!frenet.hasTangent) {
    append(curvature, "none");
    append(radius, "none");
  } else if (frenet.unbounded) {
    append(curvature, "unbounded");
    append(radius, "0");
  } else if (frenet.curvature == 0.0) {
    append(curvature, "0");
    append(radius, "none");
  } else {
    appendPlain(curvature, frenet.curvature, widestCurvature);
    appendPlain(radius, 1.0 / std::fabs(frenet.curvature), widestRadius);
    if (offScene && large)
      addField(r, largeFirstRemarkRow, 0, offTheScene + 1);
    else if (offScene)
      append(radius, offTheScene);
  }
  return r;
}

void addReadoutText(Readout& readout, int row, int column, const char* text) {
  if (readout.count >= static_cast<int>(sizeof readout.field / sizeof readout.field[0])) return;
  addField(readout, row, column, text);
}

void addLargeReadoutLines(Readout& readout, int row, const char* text) {
  TextLine lines[largeFocusLines];
  const int count = breakIntoLines(text, largeRowCells, lines, largeFocusLines);
  for (int i = 0; i < count; ++i) {
    if (readout.count >= static_cast<int>(sizeof readout.field / sizeof readout.field[0])) return;
    ReadoutField& f = addField(readout, row - 2 * (count - 1 - i), 0, "");
    static_assert(sizeof lines[i].text <= sizeof f.text, "a line fits a field");
    std::memcpy(f.text, lines[i].text, sizeof lines[i].text);
  }
}

void printReadout(const Readout& readout) {
  for (int i = 0; i < readout.count; ++i) {
    const ReadoutField& f = readout.field[i];
    if (readout.large)
      printLargeText(f.column, f.row, f.text, 1);
    else
      printText(f.column, f.row, f.text, 1);
  }
}

void drawReadout(double t, bool playing, const PointAtT* lastCurve) {
  printReadout(composeReadout(t, playing, lastCurve));
}

namespace {

// A black quad from scene x `left` to `right` over text row `row` (16 units from 584 - 16 row up)
// and the `rows` - 1 rows above it.
void blackOut(int left, int right, int row, int rows = 1) {
  const int bottom = 584 - 16 * row;
  const int top = bottom + 16 * rows;
  glBegin(GL_QUADS);
  glVertex2i(left, bottom);
  glVertex2i(right, bottom);
  glVertex2i(right, top);
  glVertex2i(left, top);
  glEnd();
}

}  // namespace

void clearUnderText(const Readout& readout, bool noteRow) {
  glColor3f(0.0f, 0.0f, 0.0f);
  // The scene runs from x -1 to 799. The status line's texts fill most of its row, and a note's
  // length is not known here: those rows are cleared whole.
  blackOut(-1, 799, 0);
  if (noteRow) blackOut(-1, 799, readoutRow, readoutRow - bottomNoteTopRow() + 1);
  for (int i = 0; i < readout.count; ++i) {
    const ReadoutField& f = readout.field[i];
    // A glyph is 16 units wide and the pen moves on 11 after each; at twice the size 32 and 22.
    const int length = static_cast<int>(std::strlen(f.text));
    if (length == 0) continue;
    if (readout.large)
      blackOut(largeCellAdvance * f.column, largeCellAdvance * (f.column + length) + 10, f.row, 2);
    else
      blackOut(11 * f.column, 11 * (f.column + length) + 5, f.row);
  }
  glColor3f(1.0f, 1.0f, 1.0f);
}

void drawInstrumentsHelp() {
  printHelpLines(helpLines);
  printHelpLines(lessonHelpLines);
  printText(legendColumn, legendRow, "Levels:", 1);
  int column = legendColumn + 8;
  for (int level = 0; level < 5; ++level, column += 2) {
    // Level 0 as its points' dots are drawn: the polygon's dark blue does not read on black.
    const Colour c = level == 0 ? controlPointColour : levelColour(level);
    glColor3f(c.red, c.green, c.blue);
    printText(column, legendRow, legendNumbers[level], 1);
  }
  glColor3f(1.0f, 1.0f, 1.0f);
  printText(column, legendRow, "then again from 1", 1);
}
