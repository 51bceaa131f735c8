// The browser shell's window: a canvas in the page's stage with its WebGL context, shown as large
// as the page leaves room for and sharp; the browser's full-screen mode of the stage as the display
// mode; a context the browser loses, and gives back, said so and built again; and presenting at the
// browser's next frame.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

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

// The scene's size on the screen. The drawing buffer stays the client area (800 x 600); the page shows
// it as large as there is room for, with each of its pixels a solid block of device pixels:
// - in the page, the room is the window's width, and its height less everything above the key hints
//   (the header, the stage's other content, the controls under it), so those stay in view and only
//   the hints may need scrolling to. The scene takes a whole number of device pixels per pixel, the
//   largest that fits, as long as that shows it at least at its own size in CSS pixels (at a device
//   pixel ratio of 2, 2 x 2 device pixels per pixel); where that does not fit (a narrow window, a
//   phone, a page zoomed in) it is the largest size that fits;
// - in full screen it fills the screen at its own shape.
// A scene shown larger than its pixels is scaled without smoothing (pixelated), so a one-pixel line
// is a line of its own colour; one shown smaller is smoothed, since dropping rows would lose lines.
// Fitted when the canvas is shown, at every frame (the room changes with the window, the zoom, the
// frame around an embedded page, the controls), and when the window or the full-screen mode changes
// while the program waits for a dialog.
EM_JS(void, fitScene, (const char* stageId, const char* canvasId), {
  if (!Module.splinoraFitScene) {
    const stageName = UTF8ToString(stageId);
    const canvasName = UTF8ToString(canvasId);
    const fit = () => {
      const stage = document.getElementById(stageName);
      if (!stage) return;
      const root = document.documentElement;
      const canvas = document.getElementById(canvasName);
      const shown = canvas && !canvas.hidden ? canvas : null;
      const sceneWidth = canvas ? canvas.width : 800;
      const sceneHeight = canvas ? canvas.height : 600;
      const ratio = window.devicePixelRatio || 1;
      const full = document.fullscreenElement === stage;
      let width = 0;  // the room, in CSS pixels
      let height = 0;
      if (full) {
        width = stage.clientWidth;
        height = stage.clientHeight;
        for (const child of stage.children) {
          if (child !== canvas && child.offsetParent !== null && getComputedStyle(child).position !== 'absolute')
            height -= child.offsetHeight;
        }
      }
      // The scene's size in device pixels for a room: device pixels per scene pixel a whole number in
      // the page where that is no smaller than the scene's own size in CSS pixels. Otherwise each
      // side is whole device pixels (a canvas that ends within one is drawn a pixel too short or too
      // long), and whole CSS pixels where those are whole device pixels (a browser that lays the
      // page out in CSS pixels and scales it to the screen rounds the rest: WebKit, and DevTools'
      // device emulation). A room too low still shows a quarter of the scene.
      const sizeFor = (width, height) => {
        const fits = Math.min(width * ratio / sceneWidth, height * ratio / sceneHeight);
        if (!full && Math.floor(fits) >= ratio)
          return [sceneWidth * Math.floor(fits), sceneHeight * Math.floor(fits)];
        const scale = Math.max(fits, Math.min(width * ratio / sceneWidth, ratio / 4));
        const step = Number.isInteger(ratio) ? ratio : 1;
        const side = length => Math.floor(length * scale / step + 1e-6) * step;
        return [side(sceneWidth), side(sceneHeight)];
      };
      let size = [0, 0];
      if (full) {
        size = sizeFor(width, height);
      } else {
        // The width without a scrollbar, unless the page will scroll (the key hints below the room):
        // then the width beside the scrollbar, or the scene would make the scrollbar come and go.
        // A scrollbar that takes room (none where they float over the page) is measured once per
        // zoom; the window's inner width is no measure, a phone widening it to fit what overflows.
        if (Module.splinoraScrollbarRatio !== ratio) {
          const probe = document.createElement('div');
          probe.style.cssText = 'position: absolute; top: -200px; width: 100px; height: 100px; overflow: scroll';
          document.body.appendChild(probe);
          Module.splinoraScrollbar = probe.offsetWidth - probe.clientWidth;
          Module.splinoraScrollbarRatio = ratio;
          probe.remove();
        }
        const bar = Module.splinoraScrollbar;
        width = root.clientWidth + (root.scrollHeight > root.clientHeight ? bar : 0);
        const scene = (shown || stage).getBoundingClientRect();
        const footer = document.querySelector('body > footer');
        const end = footer ? footer.getBoundingClientRect() : scene;
        height = root.clientHeight - (end.top + window.scrollY - scene.height);
        size = sizeFor(width, height);
        // The page ends with whatever comes last below the key hints (more rows of buttons).
        let bottom = end.bottom;
        for (const element of document.body.children) {
          if (element.tagName === 'SCRIPT' || element.tagName === 'DIALOG' || element.hidden) continue;
          bottom = Math.max(bottom, element.getBoundingClientRect().bottom);
        }
        const pageHeight = bottom + window.scrollY - scene.height + size[1] / ratio;
        if (pageHeight > root.clientHeight + 0.5) size = sizeFor(width - bar, height);
      }
      if (!(size[0] > 0 && size[1] > 0)) return;
      // A little over the device pixels, so that rounding CSS pixels cannot drop the last one.
      const cssWidth = (size[0] + 1 / 128) / ratio + 'px';
      const cssHeight = (size[1] + 1 / 128) / ratio + 'px';
      if (full) {
        if (canvas && canvas.style.width !== cssWidth) canvas.style.width = cssWidth;
        if (canvas && canvas.style.height !== cssHeight) canvas.style.height = cssHeight;
      } else {
        const set = (name, value) => {
          if (root.style.getPropertyValue(name) !== value) root.style.setProperty(name, value);
        };
        set('--scene-width', cssWidth);
        set('--scene-height', cssHeight);
        if (canvas && canvas.style.width) canvas.style.width = canvas.style.height = "";
      }
      if (!canvas) return;
      const rendering = size[0] >= sceneWidth ? 'pixelated' : 'auto';
      if (canvas.style.imageRendering !== rendering) canvas.style.imageRendering = rendering;
      // Its top-left corner on a device pixel (a centred box may fall between two), and on a CSS
      // pixel where those are whole device pixels, as its size; moved by a relative position, which
      // changes no other box (a transform's fraction of a pixel is not always drawn as such), so
      // that every canvas pixel covers the same device pixels.
      if (shown) {
        const box = shown.getBoundingClientRect();
        const shift = shown.splinoraShift || [0, 0];
        const left = box.left - shift[0] + window.scrollX;
        const top = box.top - shift[1] + window.scrollY;
        const unit = Number.isInteger(ratio) ? 1 : 1 / ratio;
        const dx = Math.floor(left / unit + 0.001) * unit - left;
        const dy = Math.floor(top / unit + 0.001) * unit - top;
        if (dx !== shift[0] || dy !== shift[1]) {
          shown.style.position = dx || dy ? 'relative' : "";
          shown.style.left = dx ? dx + 'px' : "";
          shown.style.top = dy ? dy + 'px' : "";
          shown.splinoraShift = [dx, dy];
        }
      }
    };
    Module.splinoraFitScene = fit;
    window.addEventListener('resize', fit);
    document.addEventListener('fullscreenchange', fit);
  }
  Module.splinoraFitScene();
});

// The note over the stage while the browser holds the canvas's drawing surface.
EM_JS(void, showSurfaceLost, (int lost), {
  const note = document.getElementById('splinora-lost');
  if (note) note.hidden = lost == 0;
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
  // An application to a screen reader, which then hands it the keys (T, F, the arrows) instead of
  // taking them for its own reading commands, and reads its name and the curves on the focus.
  canvas.setAttribute('role', 'application');
  canvas.setAttribute('aria-label', 'Drawing area');
  canvas.setAttribute('aria-describedby', 'splinora-scene-description');
  canvas.addEventListener('contextmenu', event => event.preventDefault());
  stage.appendChild(canvas);
  document.title = UTF8ToString(title);
  return 1;
});

EM_JS(void, showCanvas, (const char* canvasId), {
  const canvas = document.getElementById(UTF8ToString(canvasId));
  if (!canvas) return;
  canvas.hidden = false;
  if (Module.splinoraFitScene) Module.splinoraFitScene();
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

// A hidden tab has no animation frames; it is looked at again ten times a second. Each frame first
// fits the scene to the room the page has for it now. Before that, while WebGL still holds the frame
// just drawn (it keeps no drawing buffer past the frame), the page may take it (Print).
EM_ASYNC_JS(void, waitForNextFrame, (), {
  if (Module.splinoraFrameDrawn) Module.splinoraFrameDrawn();
  await new Promise(resolve => {
    if (document.hidden)
      setTimeout(resolve, 100);
    else
      requestAnimationFrame(() => {
        if (Module.splinoraFitScene) Module.splinoraFitScene();
        resolve();
      });
  });
});

// Mobile browsers take the drawing surface back under memory pressure. The page says so, and asks
// for it back (the browser restores only a context whose loss was prevented from being final); the
// program runs on meanwhile, its drawing going nowhere.
EM_BOOL onContextLost(int, const void*, void*) {
  showSurfaceLost(1);
  return EM_TRUE;  // preventDefault
}

// The program's curves are untouched: the context is built again and the next frame draws them.
EM_BOOL onContextRestored(int, const void*, void*) {
  if (webglRestoreContext(webContext)) showSurfaceLost(0);
  return EM_TRUE;
}

}  // namespace

void webFitScene() { fitScene(webStageId, webCanvasId); }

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

// In full screen the stage, which the browser has made full screen, holds the canvas shown as large
// as the screen allows. A new canvas has a context of its own, which is not lost.
WindowFailure shellOpenWindow(const char* title, int32_t width, int32_t height, int32_t, bool) {
  showSurfaceLost(0);
  if (!createCanvas(webStageId, webCanvasId, title, width, height))
    return WindowFailure::Window;
  webListenToCanvas(true);
  webContext = webglCreateContext(webCanvasSelector);
  if (webContext == 0) return WindowFailure::RenderingContext;
  // Deleting the context removes these with every handler of the canvas, before the loss that
  // deleting it causes is told.
  emscripten_set_webglcontextlost_callback(webCanvasSelector, nullptr, EM_FALSE, onContextLost);
  emscripten_set_webglcontextrestored_callback(webCanvasSelector, nullptr, EM_FALSE, onContextRestored);
  if (!webglMakeCurrent(webContext)) return WindowFailure::MakeCurrent;
  fitScene(webStageId, webCanvasId);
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
  webTellScreenReader();
  webglFlush();
  webFrameWorkStop();
  waitForNextFrame();
  webFrameWorkStart();
}
