// Renders one frame and applies the input gathered since the previous one.
#pragma once

void drawFrame();
