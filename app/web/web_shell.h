// The browser shell's shared pieces: the page's element ids, the canvas's context and the hooks its
// event handling and window code give each other; only app/web/ files include this.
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

// The pointer's last position in the page (CSS pixels from the viewport's top-left), kept by the
// event handling; the program reads it in canvas pixels, measured against the canvas as it is then
// (through its scale on the screen, to the canvas pixel the browser shows under the pointer).
// Pointer Events give fractions of a CSS pixel, which on a dense screen tell canvas pixels apart.
void webSetPointer(int32_t clientX, int32_t clientY);
void webSetPointerAt(double clientX, double clientY);
bool webPointerOverCanvas(int32_t clientX, int32_t clientY);
bool webPointerAtOverCanvas(double clientX, double clientY);

// Sizes the scene on the page to the room there is for it (and listens for the window's changes
// from the first call on); the window code does it at every frame.
void webFitScene();

// The browser entered or left full screen: the window code sees whether it left on its own.
void webFullscreenChanged();

// While the window code waits for the browser to leave full screen, events keep the exit code as it
// was: on the desktop the display-mode change sends its messages past the loop's record of the last.
extern bool webEventCodeHeld;

// The frame-work timer (web_frame_work.cpp), on only when the page's address asks for it: a frame's
// work starts when the loop resumes after the browser's frame and stops when it is handed to WebGL.
void webFrameWorkStart();
void webFrameWorkStop();
// Around the OpenGL layer's hand-over of a batch to WebGL: the start's reading (0 with the timer off)
// goes to the stop, which adds the time between to the frame's hand-over.
double webHandOverStart();
void webHandOverStop(double start);

// The screen reader's view of the program (web_screen_reader.cpp): at every frame presented, the
// drawing area's description and the readout's live region as the frame left them; emptied when
// the program ends.
void webTellScreenReader();
void webQuietScreenReader();
