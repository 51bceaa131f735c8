// The page's buttons for the program's keys, for screens without a keyboard: each is one press and
// release of its key through the key table, as the keyboard's are; Finish finishes the curves at
// their placed points (the pointer is on the button, not on the scene); Help and Instrument keys
// hold H and I down until pressed again; the type, help and instrument buttons show what the
// program has.
#include <emscripten/emscripten.h>

#include "app/web/web_input.h"
#include "app/web/web_shell.h"
#include "editing/editing_keys.h"
#include "editing/hand_editing.h"
#include "editor/curve.h"
#include "history/curve_history.h"
#include "instruments/instrument_state.h"
#include "system/input_state.h"

namespace {

// The buttons are found by their data-key, the Windows key code they press. Pressed with a pointer
// they leave the focus where it was (the drawing area, whose keys go on working); Tab reaches them
// all. Their state is read from the program at every animation frame the page draws.
EM_JS(void, setControlsEnabled, (int enabled), {
  if (!document.getElementById('splinora-controls')) return;
  const buttons = Array.from(document.querySelectorAll('#splinora-controls button[data-key], ' +
                                                       '#splinora-instruments button[data-key], ' +
                                                       '#splinora-editing button[data-key]'));
  let state = Module['splinoraControls'];
  if (!state) {
    state = Module['splinoraControls'] = {running: false, shown: -1};
    buttons.forEach(button => {
      button.addEventListener('mousedown', event => event.preventDefault());
      button.addEventListener('click', () => {
        if (state.running && !ABORT) _webPressControl(Number(button.dataset.key));
      });
    });
  }
  buttons.forEach(button => { button.disabled = !enabled; });
  const wasRunning = state.running;
  state.running = !!enabled;
  if (!enabled || wasRunning) return;
  const pressed = {0x31: now => (now & 3) == 1, 0x32: now => (now & 3) == 2, 0x48: now => (now & 4) != 0,
                   0x49: now => (now & 8) != 0, 0x54: now => (now & 16) != 0, 0x43: now => (now & 32) != 0,
                   0x50: now => (now & 64) != 0, 0x45: now => (now & 128) != 0, 0x42: now => (now & 1024) != 0,
                   0x4C: now => (now & 2048) != 0};
  // Undo and Redo work only while there is a step to take.
  const possible = {0x201: now => (now & 256) != 0, 0x202: now => (now & 512) != 0};
  const show = () => {
    if (!state.running || ABORT) return;  // a program that stopped has nothing to show
    const now = _webControlsState();
    if (now != state.shown) {
      state.shown = now;
      buttons.forEach(button => {
        const shows = pressed[Number(button.dataset.key)];
        if (shows) button.setAttribute('aria-pressed', shows(now) ? 'true' : 'false');
        const can = possible[Number(button.dataset.key)];
        if (can) button.disabled = !can(now);
      });
    }
    requestAnimationFrame(show);
  };
  requestAnimationFrame(show);
});

void tapKey(int code) {
  webSetEventCode(code);
  setKeyState(static_cast<uint64_t>(code), true);
  setKeyState(static_cast<uint64_t>(code), false);
}

// The fine steps of t are an arrow pressed with Shift, the previous curve F with Shift. The press is marked as one made with Shift,
// so Shift's own entry, which the user may be holding on a keyboard, is never touched.
constexpr int withShift = 0x100;

void tapWithShift(int code) {
  webSetEventCode(code);
  setKeyState(static_cast<uint64_t>(code), true);
  markPressWithShift(code);
  setKeyState(static_cast<uint64_t>(code), false);
}

// Finish, Undo and Redo: no single key of the program, so codes beside the key codes.
constexpr int finishAtPlacedPointsCode = 0x200;
constexpr int undoCode = 0x201;
constexpr int redoCode = 0x202;

// Help and Instrument keys: their help screen shows while the key is down.
void toggleHeldKey(int code) {
  webSetEventCode(code);
  setKeyState(static_cast<uint64_t>(code), keys.down[code] == 0);
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void webPressControl(int code) {
  if (webMessageBoxOpen) return;
  switch (code) {
    case vk::Space: case vk::One: case vk::Two: case vk::K: case vk::F1: case vk::Escape: case vk::Back:
    case vk::T: case vk::C: case vk::P: case vk::Left: case vk::Right: case vk::E:
    case vk::F: case vk::B: case vk::L: case vk::X: case vk::R:
      tapKey(code);
      break;
    case undoCode:
      webSetEventCode(vk::Z);
      undoAsked = true;
      break;
    case redoCode:
      webSetEventCode(vk::Y);
      redoAsked = true;
      break;
    case withShift | vk::Left: case withShift | vk::Right: case withShift | vk::F:
      tapWithShift(code & 0xFF);
      break;
    case vk::H: case vk::I:
      toggleHeldKey(code);
      break;
    case finishAtPlacedPointsCode:
      // Taken by the next frame, after the clicks that came before it have placed their points.
      finishAtPlacedPointsAsked = true;
      break;
    default:
      break;
  }
}

// The type of the next curve (1 Bezier, 2 Ferguson), plus 4 while H is down, 8 while I is, 16 with the
// construction on, 32 with the curvature on, 64 while t plays, 128 in edit mode, 256 while a step can
// be undone, 512 while one can be redone, 1024 with the basis functions' inset on and 2048 in
// presentation mode.
extern "C" EMSCRIPTEN_KEEPALIVE int webControlsState() {
  const InstrumentState& s = instrumentState;
  return static_cast<int>(newCurveType) | (keys.down[vk::H] ? 4 : 0) | (keys.down[vk::I] ? 8 : 0) |
         (s.construction ? 16 : 0) | (s.curvature ? 32 : 0) | (s.playing ? 64 : 0) | (editModeOn() ? 128 : 0) |
         (canUndoCurveChange() ? 256 : 0) | (canRedoCurveChange() ? 512 : 0) | (s.inset ? 1024 : 0) |
         (s.presentation ? 2048 : 0);
}

void webEnableControls(bool enabled) { setControlsEnabled(enabled ? 1 : 0); }
