// The browser shell's window: a canvas in the page's stage with its WebGL context, the browser's
// full-screen mode of the stage as the display mode, and presenting at the browser's next frame.
#include <emscripten/emscripten.h>

#include "app/shell.h"
#include "app/web/web_gl.h"
#include "app/web/web_shell.h"

intptr_t webContext = 0;

namespace {

// While the program itself asks the browser to enter or leave full screen; the browser's own
// changes are the others.
bool changingDisplayMode = false;

EM_JS(int, stageIsFullscreen, (const char* stageId), {
  const element = document.fullscreenElement;
  return element && element.id == UTF8ToString(stageId) ? 1 : 0;
});

// Full screen only where the browser grants it; a refusal, or no answer within three seconds,
// reads as a mode the display does not support.
EM_ASYNC_JS(int, requestStageFullscreen, (const char* stageId), {
  const stage = document.getElementById(UTF8ToString(stageId));
  if (!stage || !stage.requestFullscreen) return 0;
  try {
    await Promise.race([
      stage.requestFullscreen({navigationUI: 'hide'}),
      new Promise((resolve, reject) => setTimeout(() => reject(new Error('no answer')), 3000))
    ]);
    return 1;
  } catch (error) {
    return 0;
  }
});

EM_ASYNC_JS(void, leaveFullscreen, (), {
  if (!document.fullscreenElement) return;
  try {
    await Promise.race([document.exitFullscreen(), new Promise(resolve => setTimeout(resolve, 3000))]);
  } catch (error) {
  }
});

// The canvas, hidden until the context is made; its drawing buffer is the client area.
EM_JS(int, createCanvas, (const char* stageId, const char* canvasId, const char* title, int width, int height), {
  const stage = document.getElementById(UTF8ToString(stageId));
  if (!stage) return 0;
  const canvas = document.createElement('canvas');
  canvas.id = UTF8ToString(canvasId);
  canvas.width = width;
  canvas.height = height;
  canvas.tabIndex = 0;
  canvas.hidden = true;
  canvas.setAttribute('aria-label', 'Drawing area');
  canvas.addEventListener('contextmenu', event => event.preventDefault());
  stage.appendChild(canvas);
  document.title = UTF8ToString(title);
  return 1;
});

EM_JS(void, showCanvas, (const char* canvasId), {
  const canvas = document.getElementById(UTF8ToString(canvasId));
  if (!canvas) return;
  canvas.hidden = false;
  canvas.focus({preventScroll: true});
});

EM_JS(int, canvasExists, (const char* canvasId), { return document.getElementById(UTF8ToString(canvasId)) ? 1 : 0; });

EM_JS(int, removeCanvas, (const char* canvasId), {
  const canvas = document.getElementById(UTF8ToString(canvasId));
  if (!canvas) return 0;
  canvas.remove();
  return 1;
});

// The canvas's drawing-buffer size, 0 x 0 without a canvas.
EM_JS(void, canvasSize, (const char* canvasId, int32_t* width, int32_t* height), {
  const canvas = document.getElementById(UTF8ToString(canvasId));
  HEAP32[width >> 2] = canvas ? canvas.width : 0;
  HEAP32[height >> 2] = canvas ? canvas.height : 0;
});

// Over the stage only: the pointer is hidden where the crosshair replaces it.
EM_JS(void, setStagePointer, (const char* stageId, int shown), {
  const stage = document.getElementById(UTF8ToString(stageId));
  if (stage) stage.classList.toggle('pointer-hidden', shown == 0);
});

// A hidden tab has no animation frames; it is looked at again ten times a second.
EM_ASYNC_JS(void, waitForNextFrame, (), {
  await new Promise(resolve => {
    if (document.hidden)
      setTimeout(resolve, 100);
    else
      requestAnimationFrame(() => resolve());
  });
});

}  // namespace

// A page has no window class to register.
bool shellRegisterClass() { return true; }

int32_t shellChangeDisplayMode(int32_t, int32_t, int32_t) {
  changingDisplayMode = true;
  const bool granted = requestStageFullscreen(webStageId) != 0;
  changingDisplayMode = false;
  return granted ? displayChange::Successful : displayChange::BadMode;
}

// The browser left full screen by itself (its own Escape, or a script of the page): the program
// runs on in the page, which is the window mode now, so the next F1 goes to full screen, and the
// teardown has no mode of its own to restore.
void webFullscreenChanged() {
  if (!changingDisplayMode && fullscreen && !stageIsFullscreen(webStageId)) fullscreen = false;
}

// In full screen the stage, which the browser has made full screen, stretches the canvas.
WindowFailure shellOpenWindow(const char* title, int32_t width, int32_t height, int32_t, bool) {
  if (!createCanvas(webStageId, webCanvasId, title, width, height))
    return WindowFailure::Window;
  webListenToCanvas(true);
  webContext = webglCreateContext(webCanvasSelector);
  if (webContext == 0) return WindowFailure::RenderingContext;
  if (!webglMakeCurrent(webContext)) return WindowFailure::MakeCurrent;
  showCanvas(webCanvasId);
  return WindowFailure::None;
}

void shellClientSize(int32_t& width, int32_t& height) { canvasSize(webCanvasId, &width, &height); }

void shellShowPointer(bool shown) { setStagePointer(webStageId, shown ? 1 : 0); }

void shellRestoreDisplayMode() {
  changingDisplayMode = true;
  webEventCodeHeld = true;
  leaveFullscreen();
  webEventCodeHeld = false;
  changingDisplayMode = false;
}

bool shellHasRenderingContext() { return webContext != 0; }
bool shellReleaseCurrentContext() { return webglMakeCurrent(0); }

bool shellDeleteRenderingContext() {
  const bool deleted = webglDeleteContext(webContext);
  webContext = 0;
  return deleted;
}

// The canvas has no device context apart from its rendering context.
bool shellHasDeviceContext() { return false; }
bool shellReleaseDeviceContext() { return true; }

bool shellHasWindow() { return canvasExists(webCanvasId) != 0; }
bool shellDestroyWindow() {
  webListenToCanvas(false);
  return removeCanvas(webCanvasId) != 0;
}

bool shellUnregisterClass() { return true; }

// Hands the frame to WebGL and gives the browser its turn: it shows the canvas and delivers the
// input that came meanwhile; the loop goes on at its next animation frame.
void shellPresent() {
  webglFlush();
  waitForNextFrame();
}
