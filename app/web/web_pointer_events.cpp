// Touch and pen through Pointer Events: a pen is a mouse whose tip is the left button and whose
// barrel button is the right one; a finger moves the pointer, its tap is a left click and a second
// finger's tap a right click (in edit mode the first finger holds the left button while it touches,
// so it drags a handle). A mouse is left to the mouse events (web_main.cpp), which this file
// tells from the ones a browser makes up after a touch or a pen.
#include <emscripten/emscripten.h>

#include <cstdint>

#include "app/web/web_input.h"
#include "app/web/web_shell.h"
#include "editing/hand_editing.h"
#include "system/input_state.h"

namespace {

enum PointerKind { Down = 0, Move = 1, Up = 2, Cancel = 3 };
enum PointerType { Mouse = 0, Touch = 1, Pen = 2 };

constexpr int mkLeftButton = 0x01;
constexpr int mkRightButton = 0x02;

// A finger that moves further than this from where it touched (in CSS pixels, about the width of a
// fingertip's wobble) is dragging the pointer and places nothing when it lifts.
constexpr int64_t tapReach = 8;

int lastPointerType = Mouse;

struct Finger {
  bool down = false;
  int32_t id = 0;
  int32_t startX = 0;
  int32_t startY = 0;
  bool tap = false;  // still within tapReach of where it touched, and not part of a two-finger tap
};

Finger first;   // moves the pointer
Finger second;  // touched while the first was down: its tap is the right button

// The buttons a pen has pressed in the key table, so that it releases them wherever it lifts.
bool penHolds[3] = {false, false, false};

void press(int button, bool isDown, int code) {
  webSetEventCode(code);
  setKeyState(static_cast<uint64_t>(button), isDown);
}

// Down and up at once, through the same path as a mouse's click: the key table holds the release
// back until a frame has been drawn with the press, so the click acts once.
void click(int button, int modifiers) {
  const int flag = button == vk::LeftButton ? mkLeftButton : mkRightButton;
  press(button, true, flag | modifiers);
  press(button, false, modifiers);
}

void movePointer(int32_t clientX, int32_t clientY, int flags) {
  webSetPointer(clientX, clientY);
  if (webPointerOverCanvas(clientX, clientY)) webSetEventCode(flags);
}

// A handle within 12 CSS pixels of a finger or a pen is within its reach, in scene units at the
// canvas's size on the page.
constexpr double fingerReachCss = 12.0;

EM_JS(double, sceneUnitsPerCssPixel, (const char* canvasId), {
  const canvas = document.getElementById(UTF8ToString(canvasId));
  const width = canvas ? canvas.getBoundingClientRect().width : 0;
  return width > 0 ? 800 / width : 1;
});

void reachForFinger() { setNextPressReach(fingerReachCss * sceneUnitsPerCssPixel(webCanvasId)); }

// In edit mode the first finger is the left button held while it touches, so it drags a handle, and its
// touch is a press at once; the second finger's tap stays the right button.
bool fingerHolds = false;

void onTouch(int kind, int32_t id, int32_t clientX, int32_t clientY, int modifiers, bool onCanvas) {
  if (kind == Down) {
    if (!onCanvas) return;
    if (!first.down) {
      first = {true, id, clientX, clientY, true};
      movePointer(clientX, clientY, modifiers);
      if (editModeOn() && !webMessageBoxOpen) {
        first.tap = false;
        fingerHolds = true;
        reachForFinger();
        press(vk::LeftButton, true, mkLeftButton | modifiers);
      }
    } else if (!second.down) {
      second = {true, id, clientX, clientY, true};
      first.tap = false;  // the two fingers were the right button's tap, not a left click too
    }
    return;  // further fingers do nothing
  }
  Finger* finger = first.down && first.id == id ? &first : (second.down && second.id == id ? &second : nullptr);
  if (finger == nullptr) return;
  if (kind == Cancel) {  // the browser took the touch (a gesture of its own): nothing is placed
    finger->down = false;
    if (finger == &first && fingerHolds) {
      fingerHolds = false;
      press(vk::LeftButton, false, modifiers);
    }
    return;
  }
  const int64_t dx = static_cast<int64_t>(clientX) - finger->startX;
  const int64_t dy = static_cast<int64_t>(clientY) - finger->startY;
  if (dx * dx + dy * dy > tapReach * tapReach) finger->tap = false;
  if (finger == &first) movePointer(clientX, clientY, modifiers);
  if (kind != Up) return;
  finger->down = false;
  if (finger == &first && fingerHolds) {
    fingerHolds = false;
    press(vk::LeftButton, false, modifiers);
    return;
  }
  if (finger->tap && !webMessageBoxOpen) click(finger == &first ? vk::LeftButton : vk::RightButton, modifiers);
}

// The key-table entry of a pen's button (0 the tip, 2 the barrel button), 0 for the others (the
// eraser, say).
int penButton(int button) {
  if (button == 0) return vk::LeftButton;
  if (button == 2) return vk::RightButton;
  return 0;
}

void onPen(int kind, int button, int buttons, int32_t clientX, int32_t clientY, int modifiers, bool onCanvas) {
  const int flags = ((buttons & 1) ? mkLeftButton : 0) | ((buttons & 2) ? mkRightButton : 0) | modifiers;
  if (kind == Cancel) {
    for (int code = vk::LeftButton; code <= vk::RightButton; ++code) {
      if (penHolds[code]) press(code, false, modifiers);
      penHolds[code] = false;
    }
    return;
  }
  // Hovering anywhere on the page moves the pointer, as a mouse does.
  webSetPointer(clientX, clientY);
  // A move with a button is a button pressed or let go while the pen is down (a chorded button).
  const bool buttonChanged = kind != Move || button >= 0;
  if (!buttonChanged) {
    if (webPointerOverCanvas(clientX, clientY)) webSetEventCode(flags);
    return;
  }
  const int code = penButton(button);
  if (code == 0 || webMessageBoxOpen) return;
  const bool isDown = kind == Down || (kind == Move && (buttons & (button == 0 ? 1 : 2)) != 0);
  // Pressed only over the canvas, as a window hears only its own button messages; let go
  // wherever the pen lifts, since the canvas holds on to the pen while it is down.
  if (isDown ? !onCanvas : !penHolds[code]) return;
  penHolds[code] = isDown;
  if (isDown && code == vk::LeftButton) reachForFinger();  // a pen's tip reaches as far as a finger
  press(code, isDown, flags);
}

// Every pointer event of the page, in its capture phase. On the canvas a touch or a pen is held
// there until it lifts (pointer capture), and its press is kept from becoming mouse events too;
// a press of any pointer there gives the canvas the keyboard.
EM_JS(void, addPointerListeners, (const char* canvasId), {
  const id = UTF8ToString(canvasId);
  const kinds = {pointerdown: 0, pointermove: 1, pointerup: 2, pointercancel: 3};
  const types = {mouse: 0, touch: 1, pen: 2};
  const listener = event => {
    const kind = kinds[event.type];
    const type = types[event.pointerType];
    if (kind === undefined || type === undefined) return;
    const onCanvas = !!event.target && event.target.id === id;
    if (kind == 0 && onCanvas) {
      event.target.focus({preventScroll: true});
      if (type != 0) {
        event.preventDefault();
        try {
          event.target.setPointerCapture(event.pointerId);
        } catch (error) {
        }
      }
    }
    _webPointerEvent(kind, event.pointerId, type, event.button, event.buttons, Math.floor(event.clientX),
                     Math.floor(event.clientY), (event.shiftKey ? 4 : 0) | (event.ctrlKey ? 8 : 0), onCanvas ? 1 : 0);
  };
  Module['splinoraPointerListener'] = listener;
  for (const name in kinds) document.addEventListener(name, listener, true);
});

EM_JS(void, removePointerListeners, (), {
  const listener = Module['splinoraPointerListener'];
  if (!listener) return;
  for (const name of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel'])
    document.removeEventListener(name, listener, true);
  delete Module['splinoraPointerListener'];
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void webPointerEvent(int kind, int id, int type, int button, int buttons,
                                                     int clientX, int clientY, int modifiers, int onCanvas) {
  lastPointerType = type;
  if (type == Touch) onTouch(kind, id, clientX, clientY, modifiers, onCanvas != 0);
  if (type == Pen) onPen(kind, button, buttons, clientX, clientY, modifiers, onCanvas != 0);
}

// A mouse's own events come each after the pointer event of the same input; the ones a browser
// makes up for a touch or a pen come after that touch's or pen's.
bool webMouseEventsFromMouse() { return lastPointerType == Mouse; }

void webListenToPointers(bool listen) {
  if (listen)
    addPointerListeners(webCanvasId);
  else
    removePointerListeners();
}
