// Opening and closing the program's one window with its rendering context, written once for
// every shell: the display-mode question, every failure message, the scene, font, pointer and timer.
#pragma once

#include <cstdint>

// Opens the window with a current rendering context, the scene, font and timer; on failure it
// has told the user why, released what it built, and returns false.
bool createAppWindow(const char* title, int32_t width, int32_t height, int32_t bits,
                     bool fullscreenRequested);

// Releases everything createAppWindow built (and every curve); safe to call twice.
void destroyAppWindow();
