// The global input state, and the key table's one writer.
#include "system/input_state.h"

#include <cstring>

KeyTable keys = {};
DesktopPoint pointerPos = {0, 0};
CurveType newCurveType = Bezier;

namespace {
uint8_t pressUnseen[sizeof keys.down] = {};     // down since the last frame began
uint8_t releaseHeldBack[sizeof keys.down] = {};  // released before any frame was drawn with the press
// What the messages alone say, whatever the frames took or held back: a key is held from its down
// message to its up message, and each down message is one more press.
uint8_t heldByMessages[sizeof keys.down] = {};
uint8_t shiftInPress[sizeof keys.down] = {};
uint8_t controlInPress[sizeof keys.down] = {};
uint32_t pressesSoFar[sizeof keys.down] = {};

bool inTable(int code) { return code >= 0 && static_cast<size_t>(code) < sizeof keys.down; }
}  // namespace

void setKeyState(uint64_t code, bool isDown) {
  // Virtual-key codes are below 256; anything larger must not write past the table.
  if (code >= sizeof keys.down) return;
  if (isDown) {
    keys.down[code] = 1;
    pressUnseen[code] = 1;
    releaseHeldBack[code] = 0;
    heldByMessages[code] = 1;
    ++pressesSoFar[code];
    shiftInPress[code] = heldByMessages[vk::Shift];
    if (code == vk::Shift)
      for (size_t other = 0; other < sizeof keys.down; ++other)
        if (heldByMessages[other]) shiftInPress[other] = 1;
    controlInPress[code] = heldByMessages[vk::Control];
    if (code == vk::Control)
      for (size_t other = 0; other < sizeof keys.down; ++other)
        if (heldByMessages[other]) controlInPress[other] = 1;
    return;
  }
  heldByMessages[code] = 0;
  if (pressUnseen[code]) {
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
  std::memset(heldByMessages, 0, sizeof heldByMessages);
  std::memset(shiftInPress, 0, sizeof shiftInPress);
  std::memset(controlInPress, 0, sizeof controlInPress);
  std::memset(pressesSoFar, 0, sizeof pressesSoFar);
}

bool shiftDuringPress(int code) { return inTable(code) && shiftInPress[code] != 0; }

uint32_t keyPressCount(int code) { return inTable(code) ? pressesSoFar[code] : 0; }

void markPressWithShift(int code) {
  if (inTable(code)) shiftInPress[code] = 1;
}

bool controlDuringPress(int code) { return inTable(code) && controlInPress[code] != 0; }

void markPressWithControl(int code) {
  if (inTable(code)) controlInPress[code] = 1;
}

bool keyHeldByMessages(int code) { return inTable(code) && heldByMessages[code] != 0; }
