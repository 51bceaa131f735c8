// The frame's editing step: E, Ctrl+Z (undo), Ctrl+Y and Ctrl+Shift+Z (redo), the page's Undo and
// Redo buttons, then the pointer in edit mode. Run by the frame before its curve pass, so an undo or
// a dragged point is drawn in the same frame.
#pragma once

void stepEditingKeys();

// Set by a control that asks for an undo or a redo (the page's buttons); the next frame acts on each
// once and clears it.
extern bool undoAsked;
extern bool redoAsked;
