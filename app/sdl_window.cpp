// The SDL window with its OpenGL compatibility context and the full-screen mode: the shell hooks
// the portable lifecycle calls, in its order. Full screen needs an exact mode of the display.
#include <SDL.h>

#include "app/shell.h"
#include "app/sdl_shell.h"

SDL_Window* sdlWindow = nullptr;
SDL_GLContext sdlContext = nullptr;

namespace {

SDL_DisplayMode fullscreenMode = {};

// An exact width x height mode of the first display, at the bits asked for where it offers them.
bool findExactMode(int32_t width, int32_t height, int32_t bits, SDL_DisplayMode& found) {
  bool any = false;
  const int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(0, i, &mode) != 0 || mode.w != width || mode.h != height) continue;
    if (static_cast<int32_t>(SDL_BITSPERPIXEL(mode.format)) == bits) {
      found = mode;
      return true;
    }
    if (!any) found = mode;
    any = true;
  }
  return any;
}

}  // namespace

// Video stays up from the first window to the exit, so every new window is a new X window.
bool shellRegisterClass() {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  SDL_DisableScreenSaver();  // curves are drawn by hand: no screen saver while the program runs
  return true;
}

int32_t shellChangeDisplayMode(int32_t width, int32_t height, int32_t bits) {
  // The mode itself is taken when the full-screen window is shown; here it is only looked for.
  return findExactMode(width, height, bits, fullscreenMode) ? displayChange::Successful
                                                           : displayChange::BadMode;
}

WindowFailure shellOpenWindow(const char* title, int32_t width, int32_t height, int32_t,
                              bool fullscreenStyles) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
  flags |= fullscreenStyles ? SDL_WINDOW_FULLSCREEN | SDL_WINDOW_BORDERLESS : SDL_WINDOW_RESIZABLE;
  // Its client area at the desktop's top-left corner, as the pointer's desktop position assumes.
  sdlWindow = SDL_CreateWindow(title, 0, 0, width, height, flags);
  if (sdlWindow == nullptr) return WindowFailure::Window;
  if (fullscreenStyles) SDL_SetWindowDisplayMode(sdlWindow, &fullscreenMode);

  sdlContext = SDL_GL_CreateContext(sdlWindow);
  if (sdlContext == nullptr) return WindowFailure::RenderingContext;
  if (SDL_GL_MakeCurrent(sdlWindow, sdlContext) != 0) return WindowFailure::MakeCurrent;
  SDL_GL_SetSwapInterval(0);  // as fast as drawing allows, like the Windows program

  SDL_ShowWindow(sdlWindow);
  SDL_RaiseWindow(sdlWindow);
  return WindowFailure::None;
}

void shellClientSize(int32_t& width, int32_t& height) {
  int w = 0;
  int h = 0;
  SDL_GL_GetDrawableSize(sdlWindow, &w, &h);
  width = w;
  height = h;
}

void shellShowPointer(bool shown) { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

void shellRestoreDisplayMode() {
  if (sdlWindow != nullptr) SDL_SetWindowFullscreen(sdlWindow, 0);
}

bool shellHasRenderingContext() { return sdlContext != nullptr; }
bool shellReleaseCurrentContext() { return SDL_GL_MakeCurrent(sdlWindow, nullptr) == 0; }

bool shellDeleteRenderingContext() {
  SDL_GL_DeleteContext(sdlContext);
  sdlContext = nullptr;
  return true;
}

// SDL keeps no device context of its own.
bool shellHasDeviceContext() { return false; }
bool shellReleaseDeviceContext() { return true; }

bool shellHasWindow() { return sdlWindow != nullptr; }

bool shellDestroyWindow() {
  SDL_DestroyWindow(sdlWindow);
  sdlWindow = nullptr;
  return true;
}

bool shellUnregisterClass() { return true; }  // SDL_Quit at the exit ends video

void shellPresent() { SDL_GL_SwapWindow(sdlWindow); }
