// Renders one frame and applies the input gathered since the previous one.
#pragma once

void drawFrame();

// A step that draws at the curves from a room above the editor (the instruments), which the editor
// cannot name: the program sets it, and the frame calls it after the curve pass, before the
// commands. None until set.
extern void (*frameInstrumentsStep)();
