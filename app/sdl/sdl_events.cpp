// The SDL shell's window procedure: SDL's events become the key table, the minimised flag, the quit
// request, the viewport and the code the last event carries, as the Windows program makes them of
// its messages. Keys and buttons stay down where Windows keeps them down, though SDL lets them go.
#include <SDL.h>

#include <algorithm>

#include "app/scene.h"
#include "app/sdl/sdl_shell.h"
#include "sharing/open_drawing.h"
#include "app/shell.h"
#include "system/input_state.h"

namespace {

constexpr int noKey = -1;
int lastEventCode = 0;  // what the Windows message of the last event would carry as its wParam

// The mouse-message flags of Windows (MK_*).
constexpr int mkLeftButton = 0x01;
constexpr int mkRightButton = 0x02;
constexpr int mkShift = 0x04;
constexpr int mkControl = 0x08;
constexpr int mkMiddleButton = 0x10;
constexpr int wheelDelta = 120;  // one notch of the wheel, as Windows counts it

Uint32 heldButtons = 0;  // SDL's button mask, as the button events so far leave it
Uint16 heldModifiers = 0;  // SDL's modifier state, as the key events so far leave it

// The X event that SDL passed on just before the event being handled (on X11, SDL passes each X
// event on before the events it makes of it), or Other.
ServerInput previousServerInput;

// X keycodes and SDL scancodes, paired as each key press showed them.
SDL_Scancode scancodeOfKeycode[256] = {};
unsigned keycodeOfScancode[SDL_NUM_SCANCODES] = {};

// Keys that were down when a message box went, by X keycode: the key answered the box (or was
// held through it), so its presses, auto-repeats among them, are not the program's until it has
// been let go.
bool heldFromBox[256] = {};
bool anyHeldFromBox = false;

void letGoOfBoxKey(unsigned keycode) {
  if (keycode < 256) heldFromBox[keycode] = false;
}

// Once per pass: a key of the box that the server has up again is an ordinary key, also where
// its release reached another window.
void forgetReleasedBoxKeys() {
  if (!anyHeldFromBox) return;
  bool down[256] = {};
  if (!x11KeysDown(down)) {
    std::fill(heldFromBox, heldFromBox + 256, false);
    anyHeldFromBox = false;
    return;
  }
  anyHeldFromBox = false;
  for (unsigned code = 0; code < 256; ++code) {
    heldFromBox[code] = heldFromBox[code] && down[code];
    anyHeldFromBox = anyHeldFromBox || heldFromBox[code];
  }
}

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

// The MK_* flags a Windows mouse message would carry now.
int mouseFlags() {
  int flags = 0;
  if (heldButtons & SDL_BUTTON_LMASK) flags |= mkLeftButton;
  if (heldButtons & SDL_BUTTON_RMASK) flags |= mkRightButton;
  if (heldButtons & SDL_BUTTON_MMASK) flags |= mkMiddleButton;
  if (heldModifiers & KMOD_SHIFT) flags |= mkShift;
  if (heldModifiers & KMOD_CTRL) flags |= mkControl;
  return flags;
}

// A key message: recorded unless it is a system key of Windows (pressed with Alt, or F10), which
// the program does not record; Alt+F4 closes.
void recordKey(SDL_Keycode sym, bool withAlt, bool isDown) {
  const int code = virtualKey(sym);
  lastEventCode = code == noKey ? 0 : code;
  if (withAlt || sym == SDLK_F10) {
    if (isDown && sym == SDLK_F4) {
      SDL_Event quit = {};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
    return;
  }
  if (code != noKey) setKeyState(static_cast<uint64_t>(code), isDown);  // repeats set it again
}

// SDL lets every held key go when its window loses the focus or is destroyed (an F1 switch), and
// again when the focus comes back to keys let go elsewhere. Windows keeps a key down until its
// release reaches the window, so only releases the X server delivered count. A release of a key
// the server still holds down is SDL's own; one with no X event before it but the key up in the
// server is taken as real (an input method may have passed it on without one).
bool isRealRelease(const SDL_KeyboardEvent& event, const ServerInput& before) {
  if (!x11Attached() || before.kind == ServerInput::KeyUp) return true;
  const unsigned keycode = keycodeOfScancode[event.keysym.scancode];
  bool down = false;
  if (keycode == 0 || !x11KeyIsDown(keycode, down)) return true;
  return !down;
}

void handleKey(const SDL_KeyboardEvent& event, bool isDown, const ServerInput& before) {
  heldModifiers = event.keysym.mod;
  if (isDown && before.kind == ServerInput::KeyDown && before.keycode < 256) {
    scancodeOfKeycode[before.keycode] = event.keysym.scancode;
    keycodeOfScancode[event.keysym.scancode] = before.keycode;
  }
  const unsigned keycode = keycodeOfScancode[event.keysym.scancode];
  if (isDown && keycode != 0 && heldFromBox[keycode]) return;  // still the box's key
  if (!isDown && !isRealRelease(event, before)) return;  // no message reaches the window
  if (!isDown && keycode != 0) letGoOfBoxKey(keycode);
  recordKey(event.keysym.sym, (event.keysym.mod & KMOD_ALT) != 0, isDown);
}

// An X key release that SDL makes no key-up of: SDL has let that key go itself already (see
// isRealRelease), or the release is half of an auto-repeat, which Windows sends as a key-down only.
void handleServerKeyRelease(const ServerInput& release) {
  SDL_Event next;
  if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    if (next.type == SDL_KEYUP) return;  // SDL reports this release itself
    ServerInput following;
    if (x11ReadServerInput(next, following) && following.kind == ServerInput::KeyDown &&
        following.keycode == release.keycode && following.time - release.time < 2)
      return;  // auto-repeat
  }
  if (release.keycode >= 256) return;
  letGoOfBoxKey(release.keycode);
  if (scancodeOfKeycode[release.keycode] == SDL_SCANCODE_UNKNOWN) return;
  recordKey(SDL_GetKeyFromScancode(scancodeOfKeycode[release.keycode]), release.alt, false);
}

// Whether a button was let go over the window. X sends the release to the window the button was
// pressed in wherever the pointer is then; Windows sends it to the window under the pointer.
bool releasedOverWindow(const ServerInput& before) {
  if (sdlWindow == nullptr) return false;
  if (before.kind == ServerInput::ButtonUp) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(sdlWindow, &width, &height);
    return before.x >= 0 && before.y >= 0 && before.x < width && before.y < height;
  }
  return SDL_GetMouseFocus() == sdlWindow;
}

void handleButton(const SDL_MouseButtonEvent& event, bool isDown, const ServerInput& before) {
  const Uint32 mask = SDL_BUTTON(event.button);
  heldButtons = isDown ? heldButtons | mask : heldButtons & ~mask;
  if (!isDown && !releasedOverWindow(before)) return;  // the message would go to another window
  if (event.button == SDL_BUTTON_LEFT) setKeyState(vk::LeftButton, isDown);
  if (event.button == SDL_BUTTON_RIGHT) setKeyState(vk::RightButton, isDown);
  lastEventCode = mouseFlags();
}

void handleMotion(const SDL_MouseMotionEvent& event, const ServerInput& before) {
  heldButtons = event.state;
  if (before.kind == ServerInput::PointerMove && sdlWindow != nullptr) {
    // While a button is held, X reports moves outside the window too; Windows does not.
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(sdlWindow, &width, &height);
    if (before.x < 0 || before.y < 0 || before.x >= width || before.y >= height) return;
  }
  lastEventCode = mouseFlags();
}

void handleWheel(const SDL_MouseWheelEvent& event) {
  // The delta in the high word, the flags in the low word.
  const uint32_t delta = static_cast<uint32_t>(event.y * wheelDelta) & 0xFFFFu;
  lastEventCode = static_cast<int>((delta << 16) | static_cast<uint32_t>(mouseFlags()));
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
  if (SDL_PollEvent(&event) == 0) {
    previousServerInput = ServerInput{};
    forgetReleasedBoxKeys();
    return ShellEvent::QueueEmpty;
  }
  const ServerInput before = previousServerInput;
  previousServerInput = ServerInput{};
  switch (event.type) {
    case SDL_SYSWMEVENT: {
      // Not a message of its own: it tells what the events that follow it came from.
      ServerInput input;
      if (x11ReadServerInput(event, input)) {
        if (input.kind == ServerInput::KeyUp) handleServerKeyRelease(input);
        previousServerInput = input;
      }
      break;
    }
    case SDL_QUIT:
      lastEventCode = 0;
      return ShellEvent::Quit;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      handleKey(event.key, event.type == SDL_KEYDOWN, before);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      handleButton(event.button, event.type == SDL_MOUSEBUTTONDOWN, before);
      break;
    case SDL_MOUSEMOTION:
      handleMotion(event.motion, before);
      break;
    case SDL_MOUSEWHEEL:
      handleWheel(event.wheel);
      break;
    case SDL_WINDOWEVENT:
      handleWindowEvent(event.window);
      break;
    case SDL_DROPFILE:
      // A file dropped on the window: its curves join the drawing (or a box says why not).
      lastEventCode = 0;
      if (event.drop.file != nullptr) {
        openDrawingFile(event.drop.file);
        SDL_free(event.drop.file);
      }
      break;
    case SDL_DROPTEXT:
      // Dropped text is no drawing; SDL hands over its copy all the same.
      lastEventCode = 0;
      SDL_free(event.drop.file);
      break;
    default:
      lastEventCode = 0;
      break;
  }
  return ShellEvent::Handled;
}

int shellExitCode() { return lastEventCode; }

// What the server has sent so far is queued before the box, so every event queued later, stamped
// after this moment, came while the box was up.
Uint32 shellMarkInputBeforeBox() {
  if (sdlWindow == nullptr) return 0;  // no window, nothing for input to reach
  SDL_PumpEvents();
  return SDL_GetTicks();
}

// The presses that reached the window while the box was up leave the queue; the rest stays in order.
void shellDropInputOfBox(Uint32 mark) {
  if (sdlWindow == nullptr) return;
  SDL_PumpEvents();
  requeueWithout([mark](const SDL_Event& event) {
    if (!SDL_TICKS_PASSED(event.common.timestamp, mark) || event.common.timestamp == mark) return false;
    ServerInput input;
    if (x11ReadServerInput(event, input)) return input.kind == ServerInput::KeyDown;
    return event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEWHEEL ||
           event.type == SDL_TEXTINPUT || event.type == SDL_TEXTEDITING;
  });

  bool down[256] = {};
  if (!x11KeysDown(down)) return;
  for (unsigned code = 0; code < 256; ++code) {
    heldFromBox[code] = heldFromBox[code] || down[code];
    anyHeldFromBox = anyHeldFromBox || heldFromBox[code];
  }
}
