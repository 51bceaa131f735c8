// The drawing file (.splinora): the curves as text, written canonically and read strictly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "system/input_state.h"

// One curve as the file holds it. Bezier: its control points as drawn (a finished curve's last one is
// where the pointer stood when it was finished; an open curve lists only its placed points).
// Ferguson: its placed points and tangent vectors, as many vectors as points or, while it is open, one
// fewer (its last point still waits for its vector).
struct DrawingCurve {
  CurveType type;
  bool finished;
  std::vector<float> points;    // x, y, x, y, ... in scene units
  std::vector<float> tangents;  // dx, dy, ... (Ferguson only)
};

// A lesson kept with the drawing: t and what showed it, as the program stood when it was saved.
// Kept only when something shows it (an instrument, the inset, presentation mode, a focused curve or
// the sweep playing): a drawing without one is written as it was before lessons were kept.
struct DrawingLesson {
  double t = 0.5;  // 0 .. 1, exactly
  bool construction = false;
  bool curvature = false;
  bool inset = false;
  bool presentation = false;
  bool playing = false;
  int32_t focusCurve = 0;    // the focused curve, from 1 in the file's order; 0: every curve
  int32_t focusSegment = 0;  // the focused Ferguson curve's segment, from 1; 0 on any other curve
};

struct Drawing {
  std::vector<DrawingCurve> curves;
};

// Whether the lesson has anything to keep; t alone is not kept, since nothing then shows it.
bool lessonIsKept(const DrawingLesson& lesson);

// The segments a Ferguson curve draws, which a focus on it names one of: the completed ones and, on an
// open curve whose last point waits for its vector, the one it previews. 0 on a Bezier curve.
int32_t drawnSegments(const DrawingCurve& curve);

// What the reader accepts: the program's 200 curves, coordinates within a range where a float holds
// every integer exactly (vectors are differences of two points), a line and a file of a size no
// drawing needs.
constexpr int32_t maxDrawingCurves = 200;
constexpr int32_t maxDrawingCoordinate = 1000000;
constexpr int32_t maxDrawingVector = 2 * maxDrawingCoordinate;
constexpr std::size_t maxDrawingLine = std::size_t{1} << 20;
constexpr std::size_t maxDrawingFile = std::size_t{16} << 20;

// The first line of a drawing file: version 1 holds whole numbers only, version 2 also decimals.
constexpr const char* drawingHeader = "splinora drawing 1";
constexpr const char* decimalDrawingHeader = "splinora drawing 2";

// Whether every coordinate of the drawing is a whole number, so that version 1 holds it.
bool drawingIsWhole(const Drawing& drawing);

// The canonical text: the header, then one line per curve, then the lesson's line where one is kept,
// every line ending in "\n". Version 1 while every coordinate is whole and no lesson is kept, else
// version 2, whose numbers are each float's shortest decimal that reads back to it (a zero is
// written "0" whatever its sign), and whose lesson line is
//   lesson t T [construction] [curvature] [inset] [presentation] [playing] [focus N [segment S]]
// with t's shortest decimal as a double. The coordinates and the lesson must lie within the reader's
// limits (the focus naming a curve of the drawing and a segment it draws).
std::string writeDrawingText(const Drawing& drawing, const DrawingLesson& lesson = DrawingLesson());

// Why a text was refused: the line (1 is the header; 0 for the file as a whole) and what is wrong.
struct DrawingError {
  int64_t line;
  const char* what;
};

// Reads a drawing file; on a refusal `error` says where and why, and `drawing` is left empty. The
// lesson line goes into `lesson` where one is given (without a line: the default lesson, which keeps
// nothing), and is checked all the same where none is. Every text it accepts is canonical: written
// again with its lesson it gives the same bytes.
bool readDrawingText(const char* text, std::size_t size, Drawing& drawing, DrawingError& error,
                     DrawingLesson* lesson = nullptr);
