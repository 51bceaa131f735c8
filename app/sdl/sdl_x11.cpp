// The X server behind SDL's window, read through SDL's own connection: the pointer's desktop position
// and the keys' real state, which SDL's own view clamps to the window or resets on focus changes.
#include "app/sdl/sdl_shell.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <deque>
#include <vector>

namespace {
Display* display = nullptr;  // SDL's connection, open as long as SDL's video is
}  // namespace

void x11Attach(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  display = nullptr;
  if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
    display = info.info.x11.display;
}

bool x11Attached() { return display != nullptr; }

bool x11DesktopPointer(int32_t& pointerX, int32_t& pointerY) {
  if (display == nullptr) return false;
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
  unsigned mask = 0;
  // False only when the pointer is on another screen; the root position is still the pointer's.
  XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &windowX, &windowY, &mask);
  pointerX = rootX;
  pointerY = rootY;
  return true;
}

bool x11KeyIsDown(unsigned code, bool& down) {
  if (display == nullptr || code > 255) return false;
  char keys[32] = {};
  XQueryKeymap(display, keys);
  down = ((static_cast<unsigned char>(keys[code / 8]) >> (code % 8)) & 1u) != 0;
  return true;
}

bool x11KeysDown(bool (&down)[256]) {
  if (display == nullptr) return false;
  char keys[32] = {};
  XQueryKeymap(display, keys);
  for (unsigned code = 0; code < 256; ++code) down[code] = ((static_cast<unsigned char>(keys[code / 8]) >> (code % 8)) & 1u) != 0;
  return true;
}

bool x11ReadServerInput(const SDL_Event& event, ServerInput& input) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11)
    return false;
  const XEvent& raw = event.syswm.msg->msg.x11.event;
  input = ServerInput{};
  switch (raw.type) {
    case KeyPress:
    case KeyRelease:
      input.kind = raw.type == KeyPress ? ServerInput::KeyDown : ServerInput::KeyUp;
      input.keycode = raw.xkey.keycode;
      input.time = raw.xkey.time;
      input.alt = (raw.xkey.state & Mod1Mask) != 0;
      break;
    case ButtonRelease:
      input.kind = ServerInput::ButtonUp;
      input.x = raw.xbutton.x;
      input.y = raw.xbutton.y;
      break;
    case MotionNotify:
      input.kind = ServerInput::PointerMove;
      input.x = raw.xmotion.x;
      input.y = raw.xmotion.y;
      break;
    default:
      break;
  }
  return true;
}

// SDL keeps the copy of an X event it hands out only until its next call, so each is kept aside
// here while the queue is built again.
void requeueWithout(const std::function<bool(const SDL_Event&)>& dropped) {
  std::vector<SDL_Event> kept;
  std::deque<SDL_SysWMmsg> messages;
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    if (event.type == SDL_POLLSENTINEL) continue;  // SDL's own mark of a poll, never put back by hand
    if (event.type == SDL_SYSWMEVENT && event.syswm.msg != nullptr) {
      messages.push_back(*event.syswm.msg);
      event.syswm.msg = &messages.back();
    }
    if (!dropped(event)) kept.push_back(event);
  }
  for (SDL_Event& keep : kept) SDL_PeepEvents(&keep, 1, SDL_ADDEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
}
