// The text layer of each frame: frame rate, pointer position, curve type, and the help screen.
#pragma once

extern float framesPerSecond;

void drawOverlay();
