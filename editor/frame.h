// Renders one frame and applies the input gathered since the previous one.
#pragma once

void drawFrame();

// A step that draws at the curves from a room above the editor (the instruments), which the editor
// cannot name: the program sets it, and the frame calls it after the curve pass, before the
// commands. None until set.
extern void (*frameInstrumentsStep)();

// The editing by hand and the history, rooms above the editor too: the first runs after the
// crosshair, before the curve pass (its keys, an undo, a point dragged, a click taken from the
// curves in edit mode); the second after the curve pass, before the instruments (the handles).
// None until set.
extern void (*frameEditingStep)();
extern void (*frameHandlesStep)();
