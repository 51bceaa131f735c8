// The instruments' switches, t, and the sweep driven by elapsed time.
#include "instruments/instrument_state.h"

#include <cmath>
#include <cstdint>

#include "instruments/curve_focus.h"
#include "overlay/bottom_note.h"
#include "system/input_state.h"

InstrumentState instrumentState = {false, false, false, false, false, true, 0.5, {}};

namespace {

// Takes a one-shot key: true once per press, with its entry cleared.
bool take(int code) {
  if (!keys.down[code]) return false;
  keys.down[code] = 0;
  return true;
}

void stepT(int hundredths) {
  // Steps land on hundredths, where a Bezier curve's point at t is one of its drawn vertices.
  double h = std::round(instrumentState.t * 100.0) + hundredths;
  if (h < 0.0) h = 0.0;
  if (h > 100.0) h = 100.0;
  instrumentState.t = h / 100.0;
  instrumentState.playing = false;
}

// The last step an arrow made without Shift: a Shift that comes down while that press still lasts
// (a chord whose arrow went down a frame before its Shift) turns it into the fine step.
struct CoarseStep {
  int code;  // 0: none to turn
  uint32_t press;
  int way;
  double before;
  double after;
};
CoarseStep lastCoarseStep = {0, 0, 0, 0.0, 0.0};

void stepWithArrow(int code, int way, bool shiftNow) {
  const bool fine = shiftNow || shiftDuringPress(code);
  const double before = instrumentState.t;
  stepT(way * (fine ? 1 : 5));
  lastCoarseStep = fine ? CoarseStep{0, 0, 0, 0.0, 0.0}
                        : CoarseStep{code, keyPressCount(code), way, before, instrumentState.t};
}

// Only while nothing else has moved t since (the other arrow, the sweep), so no later change is undone.
void makeCoarseStepFineOnShift() {
  const CoarseStep& last = lastCoarseStep;
  if (last.code == 0 || keyPressCount(last.code) != last.press || !shiftDuringPress(last.code)) return;
  if (!instrumentState.playing && instrumentState.t == last.after) {
    instrumentState.t = last.before;
    stepT(last.way);
  }
  lastCoarseStep.code = 0;
}

}  // namespace

void resetInstruments() {
  instrumentState = {false, false, false, false, false, true, 0.5, {}};
  setBottomNoteLarge(false);
  lastCoarseStep.code = 0;
  resetCurveFocus();
}

void restoreInstruments(const InstrumentState& kept) {
  InstrumentState& s = instrumentState;
  s.construction = kept.construction;
  s.curvature = kept.curvature;
  s.inset = kept.inset;
  s.presentation = kept.presentation;
  s.playing = kept.playing;
  s.t = kept.t;
  s.sweepingUp = true;
  if (s.playing) timerStart(s.sweepTimer);
  lastCoarseStep.code = 0;
}

void applyInstrumentKeys() {
  InstrumentState& s = instrumentState;
  if (take(vk::T)) s.construction = !s.construction;
  if (take(vk::C)) s.curvature = !s.curvature;
  if (take(vk::B)) s.inset = !s.inset;
  if (take(vk::L)) s.presentation = !s.presentation;
  if (keys.down[vk::F]) {
    const bool back = keys.down[vk::Shift] != 0 || shiftDuringPress(vk::F);
    take(vk::F);
    stepCurveFocus(back);
  }
  if (take(vk::P)) {
    s.playing = !s.playing;
    if (s.playing) timerStart(s.sweepTimer);
  }
  // Shift down now, or at any moment of the arrow's press: a quick chord may have let it go already.
  const bool shiftNow = keys.down[vk::Shift] != 0;
  if (take(vk::Right)) stepWithArrow(vk::Right, 1, shiftNow);
  if (take(vk::Left)) stepWithArrow(vk::Left, -1, shiftNow);
  makeCoarseStepFineOnShift();
}

bool largeText() { return instrumentState.presentation && !keys.down[vk::H] && !keys.down[vk::I]; }

void advanceSweep() {
  InstrumentState& s = instrumentState;
  if (!s.playing) return;
  double seconds = timerElapsed(s.sweepTimer);
  timerRestart(s.sweepTimer);
  // A clock that stands still or runs backwards moves nothing.
  if (!(seconds > 0.0) || !std::isfinite(seconds)) seconds = 0.0;
  // Up and back is one turn of u over [0, 2): t = u on the way up, 2 - u on the way back.
  double u = s.sweepingUp ? s.t : 2.0 - s.t;
  u = std::fmod(u + seconds / sweepSeconds, 2.0);
  s.sweepingUp = u < 1.0;
  s.t = s.sweepingUp ? u : 2.0 - u;
}
