// The SDL shell's window and context and what its files share of the X server behind them; only
// app/sdl/ files include this (and SDL.h).
#pragma once

#include <SDL.h>

#include <cstdint>

extern SDL_Window* sdlWindow;
extern SDL_GLContext sdlContext;

// The X server behind SDL's window, through SDL's own connection (app/sdl/sdl_x11.cpp). Where SDL runs on
// another video driver (Wayland) there is none: every query says false.
void x11Attach(SDL_Window* window);  // after each window is made; finds SDL's connection
bool x11Attached();
bool x11DesktopPointer(int32_t& x, int32_t& y);          // the pointer on the root window
bool x11KeyIsDown(unsigned keycode, bool& down);         // the key's state in the server itself

// An X event as SDL passes it on (SDL_SYSWMEVENT), reduced to what the input rules read.
struct ServerInput {
  enum Kind { Other, KeyDown, KeyUp, ButtonUp, PointerMove };
  Kind kind = Other;
  unsigned keycode = 0;
  unsigned long time = 0;  // the server's milliseconds
  int x = 0, y = 0;        // the pointer within the event's window
  bool alt = false;        // Alt (Mod1) held
};
bool x11ReadServerInput(const SDL_Event& event, ServerInput& input);

// Y and N answer a Yes/No box as the underlined letters do on Windows (app/sdl/sdl_box_letters.cpp).
// Started before SDL shows the box, ended after; the answer a letter gave, or 0.
struct BoxLetters;
BoxLetters* startBoxLetters(const char* utf8Caption);
int endBoxLetters(BoxLetters* letters);
