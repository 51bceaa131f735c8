// The instruments' frame step: over every curve in creation order, each Bezier curve and each
// Ferguson segment the curve pass drew, then the scene under the text cleared of those strokes,
// then the text.
#include "instruments/instruments.h"

#include "editor/curve.h"
#include "instruments/construction.h"
#include "instruments/curvature_drawing.h"
#include "instruments/curve_at_t.h"
#include "instruments/instrument_state.h"
#include "instruments/readout.h"
#include "overlay/bottom_note.h"
#include "system/input_state.h"
#include "system/opengl.h"

namespace {

void showAt(const PointAtT& at, bool ferguson) {
  if (instrumentState.construction && ferguson) drawFergusonAtT(at.point, at.velocity);
  if (instrumentState.curvature) drawTangentAndCircle(at);
}

// Every point at t of one curve: the Bezier curve's, or one per Ferguson segment drawn (the
// completed ones, then the preview). Returns whether the curve has one, leaving the last in `last`.
bool showCurve(const Curve& curve, double t, PointAtT& last) {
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
  for (int i = 0; i + 1 < curve.tangentCount; ++i) {
    if (instrumentState.construction) drawFergusonBezierPolygon(curve.points + i, curve.tangents + i);
    last = fergusonAtT(curve.points + i, curve.tangents + i, t);
    showAt(last, true);
    any = true;
  }
  const ScenePoint* ends = nullptr;
  ScenePoint pair[2];
  if (fergusonPreview(curve, ends, pair)) {
    if (instrumentState.construction) drawFergusonBezierPolygon(ends, pair);
    last = fergusonAtT(ends, pair, t);
    showAt(last, true);
    any = true;
  }
  return any;
}

}  // namespace

void stepInstruments() {
  applyInstrumentKeys();
  advanceSweep();
  const bool shown = instrumentState.construction || instrumentState.curvature;
  // The first help screen keeps its place: this one only while it is not shown.
  const bool help = keys.down[vk::I] && !keys.down[vk::H];
  if (!shown && !help) return;

  PointAtT lastCurve{};
  bool lastHasPoint = false;
  if (shown) {
    const double t = instrumentState.t;
    for (int32_t i = 0; i < curveCount; ++i) {
      if (curves[i] == nullptr) continue;
      PointAtT last{};
      const bool has = showCurve(*curves[i], t, last);
      if (i == curveCount - 1) {
        lastCurve = last;
        lastHasPoint = has;
      }
    }
  }

  // A note on the last row (what S saved) takes the readout's place for its few seconds.
  const bool note = bottomNoteShowing();
  Readout readout{};
  if (shown && !note)
    readout = composeReadout(instrumentState.t, instrumentState.playing, lastHasPoint ? &lastCurve : nullptr);
  // The strokes are all drawn: the scene under the text is cleared of them before any text.
  if (shown) clearUnderText(readout, note);
  glEnable(GL_TEXTURE_2D);
  printReadout(readout);
  if (help) drawInstrumentsHelp();
  glDisable(GL_TEXTURE_2D);
}
