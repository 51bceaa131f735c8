// The page's buttons for the program's keys, for screens without a keyboard: each is one press and
// release of its key (or of the right button) through the key table, as the keyboard's are; Help
// holds H down until it is pressed again; Bezier, Ferguson and Help show what the program has.
#include <emscripten/emscripten.h>

#include "app/web/web_input.h"
#include "app/web/web_shell.h"
#include "system/input_state.h"

namespace {

constexpr int mkRightButton = 0x02;

// The buttons are found by their data-key, the Windows key code they press. Pressed with a pointer
// they leave the focus where it was (the drawing area, whose keys go on working); Tab reaches them
// all. Their state is read from the program at every animation frame the page draws.
EM_JS(void, setControlsEnabled, (int enabled), {
  if (!document.getElementById('splinora-controls')) return;
  const buttons = Array.from(document.querySelectorAll('#splinora-controls button[data-key], ' +
                                                       '#splinora-instruments button[data-key]'));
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
  const pressed = {0x31: now => (now & 3) == 1, 0x32: now => (now & 3) == 2, 0x48: now => (now & 4) != 0};
  const show = () => {
    if (!state.running || ABORT) return;  // a program that stopped has nothing to show
    const now = _webControlsState();
    if (now != state.shown) {
      state.shown = now;
      buttons.forEach(button => {
        const shows = pressed[Number(button.dataset.key)];
        if (shows) button.setAttribute('aria-pressed', shows(now) ? 'true' : 'false');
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

// The fine steps of t are an arrow with Shift held: both taps come before the next frame, whose
// held-back releases let it see Shift and the arrow together.
constexpr int withShift = 0x100;

void tapWithShift(int code) {
  setKeyState(vk::Shift, true);
  tapKey(code);
  setKeyState(vk::Shift, false);
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void webPressControl(int code) {
  if (webMessageBoxOpen) return;
  switch (code) {
    case vk::Space: case vk::One: case vk::Two: case vk::K: case vk::F1: case vk::Escape:
    case vk::T: case vk::C: case vk::P: case vk::Left: case vk::Right:
      tapKey(code);
      break;
    case withShift | vk::Left: case withShift | vk::Right:
      tapWithShift(code & 0xFF);
      break;
    case vk::H:  // the help screen shows while H is down
      webSetEventCode(vk::H);
      setKeyState(vk::H, keys.down[vk::H] == 0);
      break;
    case vk::RightButton:  // at the pointer, wherever the crosshair is
      webSetEventCode(mkRightButton);
      setKeyState(vk::RightButton, true);
      webSetEventCode(0);
      setKeyState(vk::RightButton, false);
      break;
    default:
      break;
  }
}

// The type of the next curve (1 Bezier, 2 Ferguson), plus 4 while H is down.
extern "C" EMSCRIPTEN_KEEPALIVE int webControlsState() {
  return static_cast<int>(newCurveType) | (keys.down[vk::H] ? 4 : 0);
}

void webEnableControls(bool enabled) { setControlsEnabled(enabled ? 1 : 0); }
