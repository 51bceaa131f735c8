// The curve the instruments look at: every curve (the start), or one curve in creation order, and
// on a Ferguson curve one of its segments. F steps on, Shift+F back.
#pragma once

#include <cstdint>

struct Curve;

struct CurveFocus {
  int32_t slot;     // -1: every curve
  int32_t segment;  // a Ferguson curve's segment read, from 0; 0 on a Bezier curve
};

// Every curve: the program at start, and after K.
void resetCurveFocus();

// The segments a Ferguson curve draws this frame: the completed ones, then the one it previews.
int32_t fergusonSegmentCount(const Curve& curve);

// The focus as the curves stand now: a slot that is gone (deleted, undone, never allocated) gives
// every curve again, a segment past the curve's last its last. Stores what it returns, so the
// focus never names a missing curve. Every reader goes through it.
CurveFocus currentCurveFocus();

// The focus as last stored, not checked against the curves: for a model of the program that must
// compare it without changing what the next frame reads.
CurveFocus storedCurveFocus();

// Focuses the curve in `slot` (-1: every curve) and its segment, as a kept lesson had it; checked
// against the curves at the next read, as every focus is.
void setCurveFocus(const CurveFocus& chosen);

// One step of the cycle: every curve, then each curve in creation order (each segment of a Ferguson
// curve in turn), then every curve again; backwards the other way round.
void stepCurveFocus(bool backwards);

// The readout's first words for the focused curve: "curve 3 of 5, Bezier of degree 6", or for a
// Ferguson curve "curve 2 of 5, Ferguson, segment 2 of 3". Empty while every curve is.
void describeCurveFocus(const CurveFocus& focus, char* text, int size);
