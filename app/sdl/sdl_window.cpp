// The SDL window with its OpenGL compatibility context and the full-screen mode: the shell hooks
// the portable lifecycle calls, in its order. Full screen needs an exact mode of the display, and
// counts only once the display really runs in it.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/offscreen_framebuffer.h"
#include "app/shell.h"
#include "app/sdl/sdl_shell.h"

SDL_Window* sdlWindow = nullptr;
SDL_GLContext sdlContext = nullptr;

namespace {

// The box that follows a failure says what failed; SDL's own words, on the standard error beside
// it, say why.
void reportSdlError(const char* what) {
  const char* why = SDL_GetError();
  std::fprintf(stderr, "splinora: %s: %s\n", what, why != nullptr && why[0] != '\0' ? why : "SDL gave no reason");
}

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

// SDL's invisible drivers draw nowhere: without a display SDL falls back to them, and the program
// would run unseen. They serve only a user who names one in SDL_VIDEODRIVER.
bool invisibleDriverNotAskedFor() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return true;
  if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return false;
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (asked == nullptr) return true;
  const std::string list = asked;
  size_t start = 0;
  while (start <= list.size()) {  // a comma-separated list of names, tried in order
    const size_t comma = list.find(',', start);
    const std::string name = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (SDL_strcasecmp(name.c_str(), driver) == 0) return false;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

SDL_Window* createWindow(const char* title, int32_t width, int32_t height, bool fullscreenStyles, Uint32 shown) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  Uint32 flags = SDL_WINDOW_OPENGL | shown;
  flags |= fullscreenStyles ? SDL_WINDOW_FULLSCREEN | SDL_WINDOW_BORDERLESS : SDL_WINDOW_RESIZABLE;
  // Its client area at the desktop's top-left corner, as the pointer's desktop position assumes.
  SDL_Window* window = SDL_CreateWindow(title, 0, 0, width, height, flags);
  if (window != nullptr) x11Attach(window);
  return window;
}

// Whether the window covers a display that runs at width x height.
bool runsFullScreenAt(SDL_Window* window, int32_t width, int32_t height) {
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) == 0) return false;
  const int display = SDL_GetWindowDisplayIndex(window);
  SDL_DisplayMode current;
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &current) != 0) return false;
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window, &w, &h);
  return current.w == width && current.h == height && w == width && h == height;
}

}  // namespace

// Video stays up from the first window to the exit, so every new window is a new X window.
bool shellRegisterClass() {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
  // A button let go outside the window is not the window's, as on Windows: SDL would capture the
  // mouse while a button is held to deliver it.
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    reportSdlError("SDL's video could not be started");
    return false;
  }
  if (invisibleDriverNotAskedFor()) {
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "splinora: no display could be opened (DISPLAY=%s; SDL fell back to its invisible '%s' driver)\n",
                 display != nullptr ? display : "(unset)",
                 SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "?");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_DisableScreenSaver();  // curves are drawn by hand: no screen saver while the program runs
  // The X events behind SDL's own tell real key releases and where a button was let go.
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  return true;
}

// SDL switches the display when a full-screen window is shown, so the change shows the window that
// shellOpenWindow then completes; it counts only if the display then runs at that size under it.
int32_t shellChangeDisplayMode(int32_t width, int32_t height, int32_t bits) {
  SDL_DisplayMode mode;
  if (!findExactMode(width, height, bits, mode)) return displayChange::BadMode;
  sdlWindow = createWindow("", width, height, true, SDL_WINDOW_HIDDEN);
  if (sdlWindow == nullptr) {
    reportSdlError("the full-screen window could not be made");
    return displayChange::Failed;
  }
  SDL_SetWindowDisplayMode(sdlWindow, &mode);
  SDL_ShowWindow(sdlWindow);
  if (runsFullScreenAt(sdlWindow, width, height)) return displayChange::Successful;
  SDL_DestroyWindow(sdlWindow);  // which gives the display back its own mode
  sdlWindow = nullptr;
  return displayChange::Failed;
}

WindowFailure shellOpenWindow(const char* title, int32_t width, int32_t height, int32_t,
                              bool fullscreenStyles) {
  if (fullscreenStyles && sdlWindow != nullptr) {
    SDL_SetWindowTitle(sdlWindow, title);  // the window the display change showed
  } else {
    sdlWindow = createWindow(title, width, height, fullscreenStyles, SDL_WINDOW_HIDDEN);
    if (sdlWindow == nullptr) {
      reportSdlError("the window could not be made");
      return WindowFailure::Window;
    }
  }

  sdlContext = SDL_GL_CreateContext(sdlWindow);
  if (sdlContext == nullptr) {
    reportSdlError("the OpenGL context could not be made");
    return WindowFailure::RenderingContext;
  }
  if (SDL_GL_MakeCurrent(sdlWindow, sdlContext) != 0) {
    reportSdlError("the OpenGL context could not be made current");
    return WindowFailure::MakeCurrent;
  }
  offerOffscreenFramebuffer(SDL_GL_GetProcAddress);  // where a saved picture is drawn again while resized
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
  forgetOffscreenFramebuffer();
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
