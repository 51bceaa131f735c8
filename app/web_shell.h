// The browser shell's shared pieces: the page's element ids, the canvas's context and the hooks its
// event handling and window code give each other; only app/web_* files include this.
#pragma once

#include <cstdint>

// The page's elements: the stage that holds the canvas (and goes full screen), and the canvas,
// which is made anew for every window so that every rendering context starts empty.
constexpr const char* webStageId = "splinora-stage";
constexpr const char* webCanvasId = "splinora-canvas";
constexpr const char* webCanvasSelector = "#splinora-canvas";

extern intptr_t webContext;  // the canvas's WebGL context, 0 when there is none

// The mouse buttons are heard on the canvas, so each new canvas is listened to, and each canvas
// is let go before it is removed.
void webListenToCanvas(bool listen);

// While a message box is open its dialog has the keyboard; the program's keys stay as they are.
extern bool webMessageBoxOpen;

// The last pointer position in canvas pixels, kept by the event handling.
void webSetPointer(int32_t x, int32_t y);
