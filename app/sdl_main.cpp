// The SDL entry point and event handling: SDL's events become the key table, the minimised flag,
// the quit request and the viewport, as the Windows window procedure makes them of its messages.
#include <SDL.h>

#include "app/main_loop.h"
#include "app/scene.h"
#include "app/sdl_shell.h"
#include "app/shell.h"
#include "system/input_state.h"

namespace {

constexpr int noKey = -1;
int lastEventCode = 0;  // what the Windows message of the last event would carry as its wParam

// The Windows virtual-key code of a key, or noKey for keys the program has no code for.
int virtualKey(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return 0x41 + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return 0x30 + (key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return 0x70 + (key - SDLK_F1);
  switch (key) {
    case SDLK_BACKSPACE: return 0x08;
    case SDLK_TAB: return 0x09;
    case SDLK_RETURN: return 0x0D;
    case SDLK_ESCAPE: return 0x1B;
    case SDLK_SPACE: return 0x20;
    case SDLK_LEFT: return 0x25;
    case SDLK_UP: return 0x26;
    case SDLK_RIGHT: return 0x27;
    case SDLK_DOWN: return 0x28;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return 0x10;
    case SDLK_LCTRL: case SDLK_RCTRL: return 0x11;
    default: return noKey;
  }
}

// The mouse-button flags a Windows mouse message carries.
int heldButtons() {
  const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
  return ((buttons & SDL_BUTTON_LMASK) ? 1 : 0) | ((buttons & SDL_BUTTON_RMASK) ? 2 : 0);
}

void handleKey(const SDL_KeyboardEvent& event, bool isDown) {
  const int code = virtualKey(event.keysym.sym);
  lastEventCode = code == noKey ? 0 : code;
  // Keys pressed with Alt, and F10, are system keys on Windows: not recorded; Alt+F4 closes.
  const bool systemKey = (event.keysym.mod & KMOD_ALT) != 0 || event.keysym.sym == SDLK_F10;
  if (systemKey) {
    if (isDown && event.keysym.sym == SDLK_F4) {
      SDL_Event quit = {};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
    return;
  }
  if (code != noKey) setKeyState(static_cast<uint64_t>(code), isDown);  // repeats set it again
}

void handleButton(const SDL_MouseButtonEvent& event, bool isDown) {
  if (event.button == SDL_BUTTON_LEFT) setKeyState(vk::LeftButton, isDown);
  if (event.button == SDL_BUTTON_RIGHT) setKeyState(vk::RightButton, isDown);
  lastEventCode = heldButtons();
}

void handleWindowEvent(const SDL_WindowEvent& event) {
  lastEventCode = 0;
  switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      int width = 0;
      int height = 0;
      SDL_GL_GetDrawableSize(sdlWindow, &width, &height);
      resizeScene(width, height);
      break;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
      active = false;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
      if (sdlWindow != nullptr) active = (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_MINIMIZED) == 0;
      break;
    default:
      break;
  }
}

}  // namespace

ShellEvent shellNextEvent() {
  SDL_Event event;
  if (SDL_PollEvent(&event) == 0) return ShellEvent::QueueEmpty;
  switch (event.type) {
    case SDL_QUIT:
      lastEventCode = 0;
      return ShellEvent::Quit;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      handleKey(event.key, event.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      handleButton(event.button, event.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_MOUSEMOTION:
      lastEventCode = heldButtons();
      break;
    case SDL_WINDOWEVENT:
      handleWindowEvent(event.window);
      break;
    default:
      lastEventCode = 0;
      break;
  }
  return ShellEvent::Handled;
}

int shellExitCode() { return lastEventCode; }

int main(int, char**) {
  const int code = runProgram();
  SDL_Quit();
  return code;
}
