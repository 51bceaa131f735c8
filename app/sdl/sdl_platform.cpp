// The platform services of the portable code, with SDL calls: the pointer in desktop pixels and the
// counters (the message boxes are in app/sdl/gtk_message_box.cpp).
#include <SDL.h>

#include "app/sdl/sdl_shell.h"
#include "system/platform.h"

DesktopPoint platformPointerPosition() {
  // The X server knows the pointer's place on the desktop, inside the window or not, and follows
  // moves made by other programs. Without it (Wayland) SDL's global position is the best there is;
  // where the platform has none SDL gives the position within the window, whose corner is taken to
  // be the desktop's.
  static DesktopPoint last = {0, 0};
  int32_t x = 0;
  int32_t y = 0;
  if (x11DesktopPointer(x, y)) {
    last = {x, y};
  } else if (sdlWindow != nullptr) {
    int globalX = 0;
    int globalY = 0;
    SDL_GetGlobalMouseState(&globalX, &globalY);
    last = {globalX, globalY};
  }
  return last;
}

bool platformCounterFrequency(int64_t& ticksPerSecond) {
  ticksPerSecond = static_cast<int64_t>(SDL_GetPerformanceFrequency());
  return ticksPerSecond > 0;
}

int64_t platformCounter() { return static_cast<int64_t>(SDL_GetPerformanceCounter()); }

uint32_t platformMilliseconds() { return SDL_GetTicks(); }
