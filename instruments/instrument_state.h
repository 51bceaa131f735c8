// What the instruments show and where t stands: the keys that switch them and move t, and the
// sweep of t that P plays.
#pragma once

#include "overlay/frame_timer.h"

struct InstrumentState {
  bool construction;  // T: the de Casteljau construction at t
  bool curvature;     // C: the tangent, the normal and the osculating circle at t
  bool playing;       // P: t sweeps from 0 to 1 and back
  bool inset;         // B: the basis functions at t in an inset
  bool presentation;  // L: the instruments' lines and dots, the readout and the notes twice as large
  bool sweepingUp;    // the way the sweep goes now
  double t;           // 0 .. 1
  FrameTimer sweepTimer;  // the time since the sweep last moved t
};

// Kept across display-mode switches, like the type of the next curve.
extern InstrumentState instrumentState;

// Seconds the sweep takes from 0 to 1 (and as long back).
constexpr double sweepSeconds = 4.0;

// 2 in presentation mode, else 1: what the instruments' line widths and dots are multiplied by.
inline int instrumentScale() { return instrumentState.presentation ? 2 : 1; }

// Presentation mode's text at twice the size: while L is on and no help screen is held (H or I),
// whose rows the taller lines would run into; the readout and the notes are then at their own size
// and the inset at its own place, as without presentation mode.
bool largeText();

// Everything off, t at 0.5: the program at start.
void resetInstruments();

// T, C, B, L, P and t as `kept` has them, as a lesson opened from a file or a link had them: a
// sweep that plays goes on upwards from t, timed from now; an arrow's step made before is not made
// fine by a Shift after.
void restoreInstruments(const InstrumentState& kept);

// F focuses the next curve, Shift+F the previous (curve_focus.h); B and L switch the inset and
// presentation mode. T and C switch their instrument, P plays or pauses the sweep, Right and Left move t up or down by
// 0.05 (0.01 with Shift) onto a multiple of 0.01 within 0 .. 1, and pause the sweep. Each acts once
// per press (auto-repeat acts again) and clears its key entry; Shift is only read. Shift down at any
// moment of an arrow's press makes its step the fine one, even when it comes after the frame that
// stepped (that step is then made again from where it began, unless t has moved since).
void applyInstrumentKeys();

// While the sweep plays: t moves on by the time since the last frame, turning at 0 and 1.
void advanceSweep();
