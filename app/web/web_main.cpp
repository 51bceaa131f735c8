// The browser entry point and event handling: keyboard and mouse events become the key table and
// the pointer, a hidden tab the minimised flag, as the Windows window procedure makes them of its
// messages (touch, pen and the page's buttons are heard by their own files); the keys are the
// program's while the focus is on its canvas or on no control; the browser leaving full screen is
// told to the window code; when the program ends the page says so with the exit code.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/program_arguments.h"
#include "app/shell.h"
#include "app/web/web_input.h"
#include "app/web/web_saves.h"
#include "app/web/web_shell.h"
#include "sharing/drawing_lesson.h"
#include "sharing/open_drawing.h"
#include "sharing/save_drawing.h"
#include "system/input_state.h"

namespace {

constexpr int f10 = 0x79;

// The keys the program reads: their browser defaults (scrolling on space, help on F1, ...) are
// kept from the page; every other key does what the browser does with it.
bool programKey(int code) {
  switch (code) {
    case vk::Escape: case vk::Space: case vk::One: case vk::Two: case vk::H: case vk::K: case vk::F1:
    case vk::Left: case vk::Right: case vk::T: case vk::C: case vk::P: case vk::I:
    case vk::Back: case vk::S: case vk::E: case vk::F: case vk::B: case vk::L:
      return true;
    default:
      return false;
  }
}

// The MK_* flags a Windows mouse message carries: the buttons down after the event, Shift, Ctrl.
int mouseFlags(const EmscriptenMouseEvent& event) {
  return ((event.buttons & 1) ? 0x01 : 0) | ((event.buttons & 2) ? 0x02 : 0) | (event.shiftKey ? 0x04 : 0) |
         (event.ctrlKey ? 0x08 : 0) | ((event.buttons & 4) ? 0x10 : 0) | ((event.buttons & 8) ? 0x20 : 0) |
         ((event.buttons & 16) ? 0x40 : 0);
}

// A side button's message also names the button (XBUTTON1 or XBUTTON2) in its high word.
int buttonMessageCode(const EmscriptenMouseEvent& event) {
  const int side = event.button == 3 ? 1 : (event.button == 4 ? 2 : 0);
  return mouseFlags(event) | (side << 16);
}

// A window hears the keys only while it has the focus: here while the canvas has it, or no control
// does (the page itself). A text field, a button (whose Space and Return press it) or any other
// control of a page that holds the program keeps its keys, and Tab is never taken.
EM_JS(int, keysAreTheProgramsNow, (const char* canvasId), {
  const focused = document.activeElement;
  return !focused || focused === document.body || focused === document.documentElement ||
         focused.id === UTF8ToString(canvasId) ? 1 : 0;
});

// When a message box closes the browser gives the focus back to where it was before the box, which
// may be a button or a canvas gone meanwhile: the canvas takes it, so the keys reach the program.
EM_JS(void, focusCanvasAfterEveryBox, (const char* canvasId), {
  const box = document.getElementById('splinora-box');
  if (!box) return;
  box.addEventListener('close', () => {
    const canvas = document.getElementById(UTF8ToString(canvasId));
    if (canvas && !canvas.hidden) canvas.focus({preventScroll: true});
  });
});

// Keys whose press the program had, so that a repeat of a press it never had (a key that answered a
// dialog and is still held after the dialog closed) stays the dialog's.
bool pressedHere[256] = {};

EM_BOOL onKey(int eventType, const EmscriptenKeyboardEvent* event, void*) {
  if (webMessageBoxOpen) return EM_FALSE;  // the dialog's own keys
  if (!keysAreTheProgramsNow(webCanvasId)) return EM_FALSE;
  const int code = static_cast<int>(event->keyCode);
  if (code == 0) return EM_FALSE;  // a key the browser has no code for (an IME's, say)
  const bool isDown = eventType == EMSCRIPTEN_EVENT_KEYDOWN;
  if (code < 256) {
    if (isDown && event->repeat && !pressedHere[code]) return EM_FALSE;
    pressedHere[code] = isDown;
  }
  webSetEventCode(code);
  // Keys pressed with Alt, and F10, are system keys on Windows: not recorded.
  if (event->altKey || code == f10) return EM_FALSE;
  setKeyState(static_cast<uint64_t>(code), isDown);  // auto-repeat sets the entry again
  if (isDown && code == vk::S) webKeyboardAskedToSave();
  // Undo and redo: Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z, and on macOS Cmd in Ctrl's place; the page's own
  // undo (of a text field's typing) has nothing to undo on the drawing.
  const bool history = code == vk::Z || code == vk::Y;
  if (history && (event->ctrlKey || event->metaKey)) {
    if (isDown) markPressWithControl(code);
    return EM_TRUE;
  }
  // With Ctrl or Meta held the browser's own shortcut goes first.
  return programKey(code) && !event->ctrlKey && !event->metaKey ? EM_TRUE : EM_FALSE;
}

// A move over the canvas is one of the window's messages; a move elsewhere on the page is not.
EM_BOOL onMouseMove(int, const EmscriptenMouseEvent* event, void*) {
  if (!webMouseEventsFromMouse()) return EM_FALSE;
  const int32_t clientX = static_cast<int32_t>(event->clientX);
  const int32_t clientY = static_cast<int32_t>(event->clientY);
  webSetPointer(clientX, clientY);
  if (webPointerOverCanvas(clientX, clientY)) webSetEventCode(mouseFlags(*event));
  return EM_FALSE;
}

EM_BOOL onButton(int eventType, const EmscriptenMouseEvent* event, void*) {
  if (webMessageBoxOpen || !webMouseEventsFromMouse()) return EM_FALSE;
  const bool isDown = eventType == EMSCRIPTEN_EVENT_MOUSEDOWN;
  webSetPointer(static_cast<int32_t>(event->clientX), static_cast<int32_t>(event->clientY));
  if (event->button == 0) setKeyState(vk::LeftButton, isDown);
  if (event->button == 2) setKeyState(vk::RightButton, isDown);
  webSetEventCode(buttonMessageCode(*event));
  return event->button == 0 || event->button == 2 ? EM_TRUE : EM_FALSE;
}

// A hidden tab is the browser's minimised window.
EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  active = event->hidden == 0;
  webSetEventCode(active ? 1 : 0x10000);  // WM_ACTIVATE's wParam: activated, or minimised
  return EM_FALSE;
}

EM_BOOL onFullscreenChange(int, const EmscriptenFullscreenChangeEvent*, void*) {
  webFullscreenChanged();
  return EM_FALSE;
}

EM_JS(void, announceEnd, (int code), {
  if (typeof Module.onProgramEnd == 'function') Module.onProgramEnd(code);
});

// Drawing files the page handed over (its file picker, a drop on the canvas), opened by the loop
// itself: a refusal's box waits for its answer, which only the loop can do.
std::vector<std::string> queuedDrawings;

}  // namespace

// What the page's buttons call.
extern "C" {

EMSCRIPTEN_KEEPALIVE void webTapKey(int code) {
  setKeyState(static_cast<uint64_t>(code), true);
  setKeyState(static_cast<uint64_t>(code), false);  // held back until a frame has seen the press
}

EMSCRIPTEN_KEEPALIVE void webQueueDrawing(const char* path) { queuedDrawings.push_back(path); }

// The drawing as its file's text, with the lesson it shows, for the link; valid until the next call.
// Null when a point lies beyond what a file holds, as S refuses to save it.
EMSCRIPTEN_KEEPALIVE const char* webDrawingText() {
  static std::string text;
  Drawing drawing;
  DrawingLesson lesson;
  if (!drawingFromScene(drawing, lesson)) return nullptr;
  text = writeDrawingText(drawing, lesson);
  return text.c_str();
}

}  // extern "C"

void webListenToCanvas(bool listen) {
  emscripten_set_mousedown_callback(webCanvasSelector, nullptr, EM_FALSE, listen ? onButton : nullptr);
  emscripten_set_mouseup_callback(webCanvasSelector, nullptr, EM_FALSE, listen ? onButton : nullptr);
}

// The browser delivers the events between frames, while the loop waits in shellPresent, and the
// callbacks above handle them then; so the queue is empty whenever the loop looks.
ShellEvent shellNextEvent() {
  if (!queuedDrawings.empty()) {
    const std::string path = queuedDrawings.front();
    queuedDrawings.erase(queuedDrawings.begin());
    openDrawingFile(path.c_str());
    std::remove(path.c_str());
    return ShellEvent::Handled;
  }
  return ShellEvent::QueueEmpty;
}

int main(int argc, char** argv) {
  // S saves into the program's own folder, which the page hands to the browser as downloads.
  setSaveFolder("/Downloads");
  webListenToSaves();
  std::string problem;
  readProgramArguments(argc - 1, argv + 1, problem);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKey);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, onMouseMove);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
  emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, onFullscreenChange);
  webListenToPointers(true);
  focusCanvasAfterEveryBox(webCanvasId);
  webEnableControls(true);
  const int code = runProgram();
  webEnableControls(false);
  webQuietScreenReader();
  webListenToPointers(false);
  emscripten_html5_remove_all_event_listeners();
  announceEnd(code);
  return code;
}
