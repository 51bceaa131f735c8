// The code the Windows message of the page's last event would carry as its wParam, which becomes
// the exit code: written by every input handler (keys, mouse, touch and pen, the page's buttons).
#include "app/shell.h"
#include "app/web/web_input.h"
#include "app/web/web_shell.h"

namespace {
int lastEventCode = 0;
}  // namespace

bool webEventCodeHeld = false;

// The events the browser delivers while the window code waits for it to leave full screen come,
// on the desktop, after the loop has taken its last message: they record their keys, not their code.
void webSetEventCode(int code) {
  if (!webEventCodeHeld) lastEventCode = code;
}

int shellExitCode() { return lastEventCode; }
