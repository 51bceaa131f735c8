// The instruments' frame step: over every curve in creation order (or the focused one alone), each
// Bezier curve and each Ferguson segment the curve pass drew, the inset, the focused curve's marks,
// then the scene under the text cleared of those strokes, then the text.
#include "instruments/instruments.h"

#include <cstring>

#include "editor/curve.h"
#include "instruments/basis_inset.h"
#include "instruments/construction.h"
#include "instruments/curvature_drawing.h"
#include "instruments/curve_at_t.h"
#include "instruments/curve_focus.h"
#include "instruments/instrument_state.h"
#include "instruments/palette.h"
#include "instruments/readout.h"
#include "instruments/stroke_pen.h"
#include "overlay/bottom_note.h"
#include "overlay/font.h"
#include "system/input_state.h"
#include "system/opengl.h"

namespace {

Readout heard{};

void showAt(const PointAtT& at, bool ferguson) {
  if (instrumentState.construction && ferguson) drawFergusonAtT(at.point, at.velocity);
  if (instrumentState.curvature) drawTangentAndCircle(at);
}

// Every point at t of one curve: the Bezier curve's, or one per Ferguson segment drawn (the
// completed ones, then the preview), or only segment `only` of them when it is not -1. Returns
// whether the curve has one, leaving the last in `last`; a preview's tangent pair is kept in
// `pair`, which `last` points into, so it must outlive `last`'s use.
bool showCurve(const Curve& curve, double t, int only, PointAtT& last, ScenePoint pair[2]) {
  if (curve.type == Bezier) {
    const int count = bezierControlCount(curve);
    if (count < 2) return false;
    last = bezierAtT(count, curve.points, t);
    if (instrumentState.construction) drawBezierConstruction(count, curve.points, t, last.point, !curve.finished);
    showAt(last, false);
    return true;
  }
  // A finished curve no longer shows its tangent vectors; the construction brings them back.
  if (instrumentState.construction && curve.finished)
    drawFergusonTangentVectors(curve.tangentCount, curve.points, curve.tangents);
  bool any = false;
  int segment = 0;
  for (int i = 0; i + 1 < curve.tangentCount; ++i, ++segment) {
    if (only >= 0 && segment != only) continue;
    if (instrumentState.construction) drawFergusonBezierPolygon(curve.points + i, curve.tangents + i);
    last = fergusonAtT(curve.points + i, curve.tangents + i, t);
    showAt(last, true);
    any = true;
  }
  const ScenePoint* ends = nullptr;
  if ((only < 0 || segment == only) && fergusonPreview(curve, ends, pair)) {
    if (instrumentState.construction) drawFergusonBezierPolygon(ends, pair);
    last = fergusonAtT(ends, pair, t);
    showAt(last, true);
    any = true;
  }
  return any;
}

// The focused curve's points, each in a square of the focus colour: which curve the lesson is on.
void markFocusedCurve(const Curve& curve) {
  // An open Bezier curve's last entry is the rubber band, which follows the pointer: not a handle.
  const int entries = curve.type == Bezier && curve.finished ? bezierControlCount(curve) : curve.pointCount;
  if (entries <= 0) return;
  const double half = 6.0;
  penPart(StrokePart::Focus);
  penColour(focusColour);
  penBegin(GL_LINES);
  for (int k = 0; k < entries; ++k) {
    const float x = curve.points[k].x, y = curve.points[k].y;
    const float l = static_cast<float>(x - half), r = static_cast<float>(x + half);
    const float b = static_cast<float>(y - half), u = static_cast<float>(y + half);
    penVertex3f(l, b, 0.0f);
    penVertex3f(r, b, 0.0f);
    penVertex3f(r, b, 0.0f);
    penVertex3f(r, u, 0.0f);
    penVertex3f(r, u, 0.0f);
    penVertex3f(l, u, 0.0f);
    penVertex3f(l, u, 0.0f);
    penVertex3f(l, b, 0.0f);
  }
  penEnd();
  penColour(1.0f, 1.0f, 1.0f);
}

}  // namespace

void stepInstruments() {
  applyInstrumentKeys();
  advanceSweep();
  const InstrumentState& s = instrumentState;
  // The notes are the overlay's, drawn after this step; they follow presentation mode as the readout does.
  const bool large = largeText();
  setBottomNoteLarge(large);
  const CurveFocus focus = currentCurveFocus();
  const bool focused = focus.slot >= 0;
  const bool shown = s.construction || s.curvature;
  // The readout is about t: the instruments at t, or the inset's line at t.
  const bool reading = shown || s.inset;
  // The first help screen keeps its place: this one only while it is not shown.
  const bool help = keys.down[vk::I] && !keys.down[vk::H];
  if (!reading && !focused && !help) {
    heard.count = 0;
    return;
  }

  // The curve the readout and the inset read: the focused one, else the curve begun last.
  const int32_t readSlot = focused ? focus.slot : curveCount - 1;
  PointAtT readPoint{};
  ScenePoint readPair[2] = {};
  bool readHasPoint = false;
  const bool wide = s.presentation && (reading || focused);
  if (wide) penLineWidth(2.0f);
  if (reading) {
    const double t = s.t;
    for (int32_t i = 0; i < curveCount; ++i) {
      if (curves[i] == nullptr || (focused && i != focus.slot)) continue;
      const int only = focused && curves[i]->type == Ferguson ? focus.segment : -1;
      PointAtT last{};
      ScenePoint pair[2];
      const bool has = showCurve(*curves[i], t, only, last, i == readSlot ? readPair : pair);
      if (i == readSlot) {
        readPoint = last;
        readHasPoint = has;
      }
    }
  }
  if (focused) markFocusedCurve(*curves[focus.slot]);
  if (s.inset && readHasPoint) drawBasisInset(readPoint, s.t, instrumentScale(), large);
  if (wide) penLineWidth(1.0f);

  // A note on the last row (what S saved) takes the readout's place for its few seconds; a screen
  // reader is not told that the readout went and came back.
  const bool note = bottomNoteShowing();
  heard = Readout{};
  const PointAtT* read = readHasPoint ? &readPoint : nullptr;
  if (shown) heard = composeReadout(s.t, s.playing, read);
  else if (s.inset) heard = composeReadout(s.t, s.playing, nullptr);
  // On the scene: the same fields, laid out in presentation mode for text twice the size.
  Readout readout{};
  readout.large = large;
  if (!note && (shown || s.inset)) readout = large ? composeReadout(s.t, s.playing, shown ? read : nullptr, true) : heard;
  char words[64];
  if (focused) {
    describeCurveFocus(focus, words, sizeof words);
    addReadoutText(heard, readoutFocusRow, 0, words);
    if (large)
      addLargeReadoutLines(readout, largeFocusRow, words);
    else
      addReadoutText(readout, readoutFocusRow, 0, words);
  }
  if (s.inset && readHasPoint) {
    basisInsetCaption(readPoint, words, sizeof words);
    if (large)
      addReadoutText(readout, largeInsetCaptionRow, largeRowCells - static_cast<int>(std::strlen(words)), words);
    else
      addReadoutText(readout, insetCaptionRow, insetCaptionColumn, words);
  }
  // The strokes are all drawn: the scene under the text is cleared of them before any text.
  if (reading || focused) clearUnderText(readout, note);
  glEnable(GL_TEXTURE_2D);
  printReadout(readout);
  if (help) drawInstrumentsHelp();
  glDisable(GL_TEXTURE_2D);
}

const Readout& heardReadout() { return heard; }
