// The SDL shell's window and context, shared by its entry point, window code and platform
// services; only app/sdl_* files include this (and SDL.h).
#pragma once

#include <SDL.h>

extern SDL_Window* sdlWindow;
extern SDL_GLContext sdlContext;
