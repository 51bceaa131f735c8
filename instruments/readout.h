// The instruments' text: the readout's two lines at the bottom of the scene, and their help screen.
#pragma once

#include "instruments/curve_at_t.h"

// The scene's last full text row (rows are 16 units, row 0 at the top): the curvature and radius.
constexpr int readoutRow = 36;
// The row above it: t, the point, and where the tangent comes from when not from the velocity.
constexpr int readoutPointRow = 35;
// Above them, while one curve is focused: which curve, of what kind.
constexpr int readoutFocusRow = 34;

// In presentation mode the text is twice the size: 36 large cells a row, each field covering the row
// named and the one above it. The fields take rows of their own, from the top: t; the point; the
// curvature; the radius; then the remarks there are (the circle off the scene, the derivative the
// tangent follows). Above them the focused curve's words, in up to two lines.
constexpr int largeTRow = 26;
constexpr int largePointRow = 28;
constexpr int largeCurvatureRow = 30;
constexpr int largeRadiusRow = 32;
constexpr int largeFirstRemarkRow = 34;
constexpr int largeFocusRow = 24;  // the focus's last line; a second stands on row 22 above it
constexpr int largeFocusLines = 2;

// The top text row the readout at twice the size covers, the focused curve's words included: what
// stands above it (the edit mode's line) goes on the row above.
constexpr int largeReadoutTopRow(bool focused) {
  return focused ? largeFocusRow - 2 * largeFocusLines + 1 : largeTRow - 1;
}

// One piece of the readout (a label, or the value after it), printed at its text cell.
struct ReadoutField {
  int row;
  int column;
  char text[48];
};

// Every field fits the 72 cells of a row at the widest values (coordinates of 1000000 and more,
// the longest radius): a number whose plain decimals would run into the next field is written
// with an exponent instead. At twice the size (`large`) the same texts fit the 36 large cells, the
// columns counting large cells.
struct Readout {
  ReadoutField field[20];
  int count;
  bool large;
};

// t with two decimals, or three while the sweep plays or t stands between hundredths; where the
// curve begun last has a point at t, its coordinates with one decimal, the curvature with four
// significant digits and the radius of curvature beside it. No sign on a value that shows as zero.
// `large`: in the rows of presentation mode.
Readout composeReadout(double t, bool playing, const PointAtT* lastCurve, bool large = false);

// Adds a field of its own, at the given cell (the focused curve's words, the inset's caption).
void addReadoutText(Readout& readout, int row, int column, const char* text);

// At twice the size: adds the text broken into the lines of a row (at most largeFocusLines), each a
// field from column 0, the last on `row` and each one before it on the line above.
void addLargeReadoutLines(Readout& readout, int row, const char* text);

// Prints the readout's fields. Texturing must be on.
void printReadout(const Readout& readout);

// composeReadout, then printReadout.
void drawReadout(double t, bool playing, const PointAtT* lastCurve);

// Blacks out the scene under the text printed after the instruments' strokes, so that no stroke
// crosses it: the status line's row across the scene, the rows of the note too while it shows, and
// the cells of each readout field. Elsewhere the strokes, the curves and the crosshair stay as
// drawn. Texturing must be off; leaves white.
void clearUnderText(const Readout& readout, bool noteRow);

// The instruments' keys, in the layout of the help screen. Texturing must be on; leaves white.
void drawInstrumentsHelp();
