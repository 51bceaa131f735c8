// The instruments at a parameter t over every curve: the de Casteljau construction (T), the tangent,
// normal and osculating circle (C), the sweep of t (P, arrows), the readout line and a help screen
// while I is held. All off at start; with all off nothing is drawn.
#pragma once

#include "instruments/readout.h"

// One frame's step, run by the frame after its curve pass: the keys, the sweep, then whatever is on.
void stepInstruments();

// The readout the last step composed, with the focus words: what a screen reader is told
// (readout_line.h). It holds the rows a note on the bottom row hides for its few seconds, and no
// field while the step showed no readout.
const Readout& heardReadout();
