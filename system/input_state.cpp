// The global key table and pointer, and the key table's one writer.
#include "system/input_state.h"

KeyTable keys = {};
DesktopPoint pointerPos = {0, 0};

void setKeyState(uint64_t code, bool isDown) {
  // Virtual-key codes are below 256; anything larger must not write past the table.
  if (code < sizeof keys.down) keys.down[code] = isDown ? 1 : 0;
}
