// The Linux program's hold on its X server from the first box to the exit.
// A server whose last client leaves resets itself (Xvfb, a bare X server without a desktop, an
// Xwayland started on demand), and connections made meanwhile are refused. The boxes' toolkit may
// run on another display system than SDL's window (GTK on Wayland, SDL on Xwayland), and SDL makes
// its connection only for the window, after the start-up question: one connection of the program's
// own, made before the first box, keeps the server as it is.
#include <X11/Xlib.h>

#include "app/sdl/sdl_shell.h"

void holdDisplay() {
  static Display* held = nullptr;
  if (held != nullptr) return;
  // SDL and GTK share Xlib from then on; its threads' locks are on before any connection is made.
  XInitThreads();
  held = XOpenDisplay(nullptr);  // none: no X display to hold, and a later box tries again
}
