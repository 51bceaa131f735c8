// The global key table and its one writer.
#include "editor/key_table.h"

KeyTable keys = {};

void setKeyState(uint64_t code, bool isDown) {
  // Virtual-key codes are below 256; anything larger must not write past the table.
  if (code < sizeof keys.down) keys.down[code] = isDown ? 1 : 0;
}
