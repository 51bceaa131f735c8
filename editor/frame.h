// Renders one frame and applies the input gathered since the previous one.
#pragma once

#include "app/platform.h"

// The pointer in desktop pixels, read once at the start of every frame.
extern DesktopPoint pointerPos;

void drawFrame();
