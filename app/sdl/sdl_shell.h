// The SDL shell's window and context and what its files share of the X server behind them; only
// app/sdl/ files include this (and SDL.h).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>

extern SDL_Window* sdlWindow;
extern SDL_GLContext sdlContext;

// The X server behind SDL's window, through SDL's own connection (app/sdl/sdl_x11.cpp). Where SDL runs on
// another video driver (Wayland) there is none: every query says false.
void x11Attach(SDL_Window* window);  // after each window is made; finds SDL's connection
bool x11Attached();
bool x11DesktopPointer(int32_t& x, int32_t& y);          // the pointer on the root window
bool x11KeyIsDown(unsigned keycode, bool& down);         // the key's state in the server itself
bool x11KeysDown(bool (&down)[256]);                     // every key's state in the server, by keycode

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

// Takes every event out of SDL's queue and puts back, in order, those not dropped.
void requeueWithout(const std::function<bool(const SDL_Event&)>& dropped);

// A key or button that answered a message box is the box's, as on Windows, where the box's owner
// takes no input while the box is up (app/sdl/sdl_events.cpp). shellMarkInputBeforeBox is called
// before a box is shown and gives what shellDropInputOfBox, called after it, needs: the presses that
// reached the window meanwhile are dropped, and a key still held then acts on the program only after
// it has been let go.
Uint32 shellMarkInputBeforeBox();
void shellDropInputOfBox(Uint32 mark);

// Y and N answer a Yes/No box as the underlined letters do on Windows (app/sdl/sdl_box_letters.cpp).
// Started before SDL shows the box, ended after; the answer a letter gave, or 0.
struct BoxLetters;
void holdDisplay();  // the program stays a client of the X server from its first box to its exit
BoxLetters* startBoxLetters(const char* utf8Caption);
int endBoxLetters(BoxLetters* letters);
