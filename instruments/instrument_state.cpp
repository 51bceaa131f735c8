// The instruments' switches, t, and the sweep driven by elapsed time.
#include "instruments/instrument_state.h"

#include <cmath>

#include "system/input_state.h"

InstrumentState instrumentState = {false, false, false, true, 0.5, {}};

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

}  // namespace

void resetInstruments() { instrumentState = {false, false, false, true, 0.5, {}}; }

void applyInstrumentKeys() {
  InstrumentState& s = instrumentState;
  if (take(vk::T)) s.construction = !s.construction;
  if (take(vk::C)) s.curvature = !s.curvature;
  if (take(vk::P)) {
    s.playing = !s.playing;
    if (s.playing) timerStart(s.sweepTimer);
  }
  const int step = keys.down[vk::Shift] ? 1 : 5;
  if (take(vk::Right)) stepT(step);
  if (take(vk::Left)) stepT(-step);
}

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
