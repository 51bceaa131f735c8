// The platform services of the portable code in the browser: the pointer in canvas pixels, message
// boxes as dialogs in the page (the program waits for the answer; the page's address may answer the
// start-up question), and the browser's clocks.
#include <emscripten/emscripten.h>

#include <cmath>
#include <cstring>

#include "app/web/web_shell.h"
#include "system/platform.h"

bool webMessageBoxOpen = false;

namespace {

// The pointer's last page position, and its canvas position when last read: where the browser
// has told nothing yet, or there is no canvas to measure against, the last reading stands.
double pointerClientX = 0.0;
double pointerClientY = 0.0;
bool pointerKnown = false;
DesktopPoint pointer = {0, 0};

// The page position in canvas pixels, also beyond the canvas, as the desktop position is read
// anywhere: 0 without a shown canvas, 1 beyond it, 2 over it. The browser puts the canvas's edges on
// the nearest device pixels. Scaled without smoothing it shows in each device pixel the canvas pixel
// under that pixel's middle, and the pointer reads the one shown under it; smoothed (shown smaller
// than its pixels) no one pixel is shown, and the pointer's point itself is read.
EM_JS(int, canvasPoint, (const char* canvasId, double clientX, double clientY, int32_t* x, int32_t* y), {
  const canvas = document.getElementById(UTF8ToString(canvasId));
  if (!canvas || canvas.hidden) return 0;
  const box = canvas.getBoundingClientRect();
  const ratio = window.devicePixelRatio || 1;
  const x0 = Math.round(box.left * ratio);
  const y0 = Math.round(box.top * ratio);
  const shownWidth = Math.round(box.right * ratio) - x0;
  const shownHeight = Math.round(box.bottom * ratio) - y0;
  if (!(shownWidth > 0 && shownHeight > 0)) return 0;
  const pixelated = canvas.style.imageRendering == 'pixelated';
  const deviceX = pixelated ? Math.floor(clientX * ratio) + 0.5 : clientX * ratio;
  const deviceY = pixelated ? Math.floor(clientY * ratio) + 0.5 : clientY * ratio;
  const px = Math.floor((deviceX - x0) * canvas.width / shownWidth);
  const py = Math.floor((deviceY - y0) * canvas.height / shownHeight);
  HEAP32[x >> 2] = px;
  HEAP32[y >> 2] = py;
  return px >= 0 && py >= 0 && px < canvas.width && py < canvas.height ? 2 : 1;
});

// The start-up question answered by the page's address: index.html?start=window answers No, and
// ?start=fullscreen Yes, for a course page that embeds it. The browser grants full screen only from
// a click or a key press, so for Yes the page first asks for one ("Start" over the stage) unless
// full screen is not allowed at all (a frame without the permission), where Yes is answered at
// once and the refused mode is told as the program tells it. 0 without an answer in the address.
EM_ASYNC_JS(int, startAnswer, (const char* stageId), {
  const start = new URLSearchParams(location.search).get('start');
  if (start === 'window') return 7;
  if (start !== 'fullscreen') return 0;
  const prompt = document.getElementById('splinora-start');
  const button = prompt ? prompt.querySelector('button') : null;
  if (!document.fullscreenEnabled || !button) return 6;
  await new Promise(resolve => {
    button.addEventListener('click', resolve, {once: true});
    prompt.hidden = false;
    button.focus({preventScroll: true});
  });
  prompt.hidden = true;
  return 6;
});

// The page's dialog: the caption, the text (its Windows-1250 bytes decoded by the browser) and the
// buttons; resolves with the id of the button pressed. Escape answers OK on a box with only OK,
// and nothing on a Yes/No box, as a Windows message box does.
EM_ASYNC_JS(int, showDialog, (const char* text, int textLength, const char* caption, int captionLength,
                              int yesNo, int icon), {
  const decoder = new TextDecoder('windows-1250');
  const decode = (pointer, length) => decoder.decode(HEAPU8.slice(pointer, pointer + length));
  const box = document.getElementById('splinora-box');
  if (!box || !box.showModal) {
    const message = decode(caption, captionLength) + '\n\n' + decode(text, textLength);
    if (yesNo) return window.confirm(message) ? 6 : 7;
    window.alert(message);
    return 1;
  }
  box.querySelector('.caption').textContent = decode(caption, captionLength);
  box.querySelector('.text').textContent = decode(text, textLength);
  box.dataset.icon = ['none', 'stop', 'question', 'exclamation', 'information'][icon] || 'none';
  box.dataset.shown = String(Number(box.dataset.shown || 0) + 1);  // tells one box from the next
  const buttons = box.querySelector('.buttons');
  buttons.replaceChildren();
  return await new Promise(resolve => {
    const answer = id => {
      box.oncancel = null;
      box.close();
      resolve(id);
    };
    const choices = yesNo ? [{label: 'Yes', id: 6}, {label: 'No', id: 7}] : [{label: 'OK', id: 1}];
    choices.forEach(choice => {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = choice.label;
      button.addEventListener('click', () => answer(choice.id));
      buttons.appendChild(button);
    });
    box.oncancel = event => {
      event.preventDefault();
      if (!yesNo) answer(1);
    };
    box.showModal();
    buttons.firstChild.focus();
  });
});

// The icon's place in the dialog's list above, from the MB_ICON* bits.
int iconIndex(unsigned flags) {
  switch (mb::icon(flags)) {
    case mb::IconStop: return 1;
    case mb::IconQuestion: return 2;
    case mb::IconExclamation: return 3;
    case mb::IconInformation: return 4;
    default: return 0;
  }
}

}  // namespace

void webSetPointerAt(double clientX, double clientY) {
  pointerClientX = clientX;
  pointerClientY = clientY;
  pointerKnown = true;
}

void webSetPointer(int32_t clientX, int32_t clientY) { webSetPointerAt(clientX, clientY); }

bool webPointerAtOverCanvas(double clientX, double clientY) {
  int32_t x = 0;
  int32_t y = 0;
  return canvasPoint(webCanvasId, clientX, clientY, &x, &y) == 2;
}

bool webPointerOverCanvas(int32_t clientX, int32_t clientY) { return webPointerAtOverCanvas(clientX, clientY); }

// Measured now, not when the pointer last moved: a pointer that has not moved since the canvas
// appeared, or since full screen stretched it, is where the canvas is now.
DesktopPoint platformPointerPosition() {
  int32_t x = 0;
  int32_t y = 0;
  if (pointerKnown && canvasPoint(webCanvasId, pointerClientX, pointerClientY, &x, &y) != 0) pointer = {x, y};
  return pointer;
}

// Every box is modal to the page, with or without an owner window. The first box of the page's run is
// the start-up question, which the page's address may have answered.
int platformMessageBox(MessageBoxOwner, const char* text, const char* caption, unsigned flags) {
  const bool yesNo = mb::asksYesNo(flags);
  static bool first = true;
  const bool startQuestion = first && yesNo && mb::icon(flags) == mb::IconQuestion;
  first = false;
  if (startQuestion) {
    webFitScene();
    const int answer = startAnswer(webStageId);
    if (answer != 0) return answer;
  }
  webMessageBoxOpen = true;
  const int answer = showDialog(text, static_cast<int>(std::strlen(text)), caption, static_cast<int>(std::strlen(caption)),
                                yesNo ? 1 : 0, iconIndex(flags));
  webMessageBoxOpen = false;
  return answer;
}

// Microseconds of the page's high-resolution clock (performance.now()).
bool platformCounterFrequency(int64_t& ticksPerSecond) {
  ticksPerSecond = 1000000;
  return true;
}

int64_t platformCounter() { return static_cast<int64_t>(std::llround(emscripten_get_now() * 1000.0)); }

// Milliseconds since the page started, wrapping at 2^32 as the system clock does.
uint32_t platformMilliseconds() {
  return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now()));
}
