// The global input state, and the key table's one writer.
#include "system/input_state.h"

#include <cstring>

KeyTable keys = {};
DesktopPoint pointerPos = {0, 0};
CurveType newCurveType = Bezier;

namespace {
uint8_t pressUnseen[sizeof keys.down] = {};     // down since the last frame began
uint8_t releaseHeldBack[sizeof keys.down] = {};  // released before any frame was drawn with the press
}  // namespace

void setKeyState(uint64_t code, bool isDown) {
  // Virtual-key codes are below 256; anything larger must not write past the table.
  if (code >= sizeof keys.down) return;
  if (isDown) {
    keys.down[code] = 1;
    pressUnseen[code] = 1;
    releaseHeldBack[code] = 0;
  } else if (pressUnseen[code]) {
    releaseHeldBack[code] = 1;
  } else {
    keys.down[code] = 0;
  }
}

void beginFrameInput() { std::memset(pressUnseen, 0, sizeof pressUnseen); }

void releaseTappedKeys() {
  for (size_t code = 0; code < sizeof keys.down; ++code) {
    if (!releaseHeldBack[code] || pressUnseen[code]) continue;
    keys.down[code] = 0;
    releaseHeldBack[code] = 0;
  }
}

void resetKeyTable() {
  std::memset(keys.down, 0, sizeof keys.down);
  std::memset(pressUnseen, 0, sizeof pressUnseen);
  std::memset(releaseHeldBack, 0, sizeof releaseHeldBack);
}
