// The readout line and the instruments' help screen, printed with the bitmap font.
#include "instruments/readout.h"

#include "instruments/palette.h"
#include "overlay/font.h"
#include "overlay/number_format.h"
#include "system/opengl.h"

namespace {

// The numbers get the frame rate's four significant digits; each is printed before the next is
// formatted into the shared buffer.
constexpr int digits = 4;

struct HelpLine {
  int column;
  int row;
  int set;
  const char* text;
};

constexpr HelpLine helpLines[] = {
    {10, 3, 0, "Instruments: the curve at a parameter t"},
    {14, 6, 0, "Instrument keys:"},
    {15, 8, 1, "I - this help"},
    {15, 9, 1, "T - de Casteljau construction at t"},
    {15, 10, 1, "C - tangent, normal and osculating circle at t"},
    {15, 11, 1, "P - play or pause t sweeping 0 to 1 and back"},
    {15, 12, 1, "Right, Left - t up or down by 0.05"},
    {15, 13, 1, "Shift + Right, Left - t up or down by 0.01"},
    {15, 14, 1, "Bottom line: t, and the point and curvature at t"},
    {15, 15, 1, "of the curve begun last."},
    {15, 17, 1, "Ferguson curves: the point and the tangent"},
    {20, 18, 1, "vector at t on every segment."},
};

// The level legend: its label, then each level's number in that level's colour.
constexpr int legendRow = 16;
constexpr int legendColumn = 15;
constexpr const char* legendNumbers[] = {"0", "1", "2", "3", "4"};

}  // namespace

void drawReadout(double t, const PointAtT* lastCurve) {
  printText(0, readoutRow, "t =", 1);
  printText(4, readoutRow, formatSignificant(t, digits), 1);
  if (lastCurve == nullptr) return;
  printText(15, readoutRow, "x =", 1);
  printText(19, readoutRow, formatSignificant(lastCurve->point.x, digits), 1);
  printText(31, readoutRow, "y =", 1);
  printText(35, readoutRow, formatSignificant(lastCurve->point.y, digits), 1);
  printText(47, readoutRow, "curvature =", 1);
  const Frenet frenet = frenetAt(*lastCurve);
  printText(59, readoutRow, frenet.hasTangent ? formatSignificant(frenet.curvature, digits) : "none", 1);
}

void drawInstrumentsHelp() {
  for (const HelpLine& line : helpLines) printText(line.column, line.row, line.text, line.set);
  printText(legendColumn, legendRow, "Levels:", 1);
  int column = legendColumn + 8;
  for (int level = 0; level < 5; ++level, column += 2) {
    const Colour c = levelColour(level);
    glColor3f(c.red, c.green, c.blue);
    printText(column, legendRow, legendNumbers[level], 1);
  }
  glColor3f(1.0f, 1.0f, 1.0f);
  printText(column, legendRow, "then again from 1", 1);
}
