// Edit mode: a press near a handle takes the point and it follows the pointer until the button is
// let go; a click without moving picks it up and the next click puts it down. A press away from every
// handle does nothing, and no click reaches the curves (those still being built go on following the
// pointer with their rubber band, finished ones stay finished). Each move is one change of the set.
#pragma once

#include <cstdint>

// The pointer's reach in scene units for a mouse press; a shell sets a larger one for the next press
// of a finger or a pen (12 CSS pixels on the page).
constexpr double mouseHandleReach = 8.0;
void setNextPressReach(double sceneUnits);

bool editModeOn();

// E: on, or off (a point held is put down where it is).
void toggleEditMode();

// This frame's pointer and click in edit mode: runs before the curve pass, and takes the click.
// Does nothing while edit mode is off.
void stepHandEditing();

// The handles over the curves and the bottom row's line, while edit mode is on; with the instruments'
// readout on the two bottom rows, the line stands above them (and above the focused curve's words),
// or, where the readout is at twice the size, on the row above `largeReadoutTop`, its top row.
void drawEditMode(bool readoutShown, bool focusLineShown = false, int largeReadoutTop = -1);

// A point held (dragged or picked up) is put down where it stands now, as its change; the journal
// calls it before any other change, so the move is its own step.
void putDownHeldPoint();

// Whether a point is held now.
bool pointHeld();

// Edit mode off and nothing held, as at the start.
void resetHandEditing();
