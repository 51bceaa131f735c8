// The page's frame-work timer, on only when the page's address asks for it (?timing or timing=1): the
// page's clock's time of the program's own work in each drawn frame, for scripts that measure it.
//
// A frame's work runs from the moment the program's loop resumes after the browser's animation frame
// (the wait in shellPresent returning) to the return of the next webglFlush: the pass's input, the
// frame's drawing (drawFrame), this layer's gathering of the vertices and their hand-over to WebGL,
// every WebGL call of the frame. The wait for the next frame, the page fitting the canvas and the
// browser's own drawing of the frame (SwiftShader's, on a machine without a GPU) are outside it. The
// first frame, which has no wait before it, and the frames of a hidden tab (none drawn) are not
// counted. A pass that waits for a message box's answer counts its wait.
//
// Within it the timer also keeps the hand-over: the time in the WebGL calls that take the gathered
// vertices (bufferData of the vertices and indices, and the draw). It is the part of the frame's work
// where the browser may hold the page until its GPU process has room: with SwiftShader, busy
// rasterising the frame before, an upload can wait there for tens of milliseconds.
//
// The figures, for scripts: splinoraFrameWork() gives {frames, totalMs, lastMs, minMs, maxMs, meanMs,
// handOverMs, recentMs, recentHandOverMs} (handOverMs: the hand-over's total; the recent lists: the
// last frames' times, up to 1000, oldest first, for a median) and splinoraFrameWork.reset() starts
// them again. Without the request nothing is defined, nothing is recorded and the program runs as it
// does without this file.
#include <emscripten/emscripten.h>

#include "app/shell.h"
#include "app/web/web_shell.h"

namespace {

// Reads the page's address once; with the timer on, defines the script's window onto the figures.
EM_JS(int, frameWorkRequested, (), {
  const asked = new URLSearchParams(location.search).get("timing");
  if (asked !== "" && asked !== "1") return 0;
  const tally = {frames: 0, totalMs: 0, lastMs: 0, minMs: 0, maxMs: 0, handOverMs: 0, recentMs: [],
                 recentHandOverMs: [], started: -1, frameHandOverMs: 0};
  Module.splinoraFrameWorkTally = tally;
  const figures = () => ({frames: tally.frames, totalMs: tally.totalMs, lastMs: tally.lastMs, minMs: tally.minMs,
                          maxMs: tally.maxMs, meanMs: tally.frames ? tally.totalMs / tally.frames : 0,
                          handOverMs: tally.handOverMs, recentMs: tally.recentMs.slice(),
                          recentHandOverMs: tally.recentHandOverMs.slice()});
  figures.reset = () => {
    tally.frames = 0;
    tally.totalMs = tally.lastMs = tally.minMs = tally.maxMs = tally.handOverMs = 0;
    tally.recentMs = [];
    tally.recentHandOverMs = [];
  };
  window.splinoraFrameWork = figures;
  return 1;
});

EM_JS(void, frameWorkStart, (), {
  const tally = Module.splinoraFrameWorkTally;
  tally.started = performance.now();
  tally.frameHandOverMs = 0;
});

EM_JS(double, frameWorkNow, (), { return performance.now(); });

EM_JS(void, frameWorkHandOver, (double startMs), {
  Module.splinoraFrameWorkTally.frameHandOverMs += performance.now() - startMs;
});

// A frame whose start was not seen (the first) is left out.
EM_JS(void, frameWorkStop, (), {
  const tally = Module.splinoraFrameWorkTally;
  if (tally.started < 0) return;
  const ms = performance.now() - tally.started;
  tally.started = -1;
  tally.minMs = tally.frames ? Math.min(tally.minMs, ms) : ms;
  tally.maxMs = tally.frames ? Math.max(tally.maxMs, ms) : ms;
  tally.frames++;
  tally.totalMs += ms;
  tally.lastMs = ms;
  tally.handOverMs += tally.frameHandOverMs;
  tally.recentMs.push(ms);
  tally.recentHandOverMs.push(tally.frameHandOverMs);
  if (tally.recentMs.length > 1000) {
    tally.recentMs.shift();
    tally.recentHandOverMs.shift();
  }
});

bool timing() {
  static const bool on = frameWorkRequested() != 0;
  return on;
}

}  // namespace

void webFrameWorkStart() {
  if (timing()) frameWorkStart();
}

void webFrameWorkStop() {
  if (timing() && active) frameWorkStop();
}

double webHandOverStart() { return timing() ? frameWorkNow() : 0.0; }

void webHandOverStop(double start) {
  if (timing()) frameWorkHandOver(start);
}
