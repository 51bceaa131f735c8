// The start-up question, the main loop's passes and the exit, over the shell interface.
#include "app/main_loop.h"

#include <cstdint>
#include <string>
#include <utility>

#include "app/lifecycle.h"
#include "app/program_arguments.h"
#include "app/shell.h"
#include "editing/editing_help.h"
#include "editing/editing_keys.h"
#include "editing/hand_editing.h"
#include "editor/curve_journal.h"
#include "editor/frame.h"
#include "history/curve_history.h"
#include "instruments/curve_focus.h"
#include "instruments/instrument_state.h"
#include "instruments/instruments.h"
#include "instruments/readout.h"
#include "instruments/stroke_pen.h"
#include "operations/curve_operations.h"
#include "sharing/open_drawing.h"
#include "sharing/save_drawing.h"
#include "sharing/save_queue.h"
#include "sharing/scene_pixels.h"
#include "system/input_state.h"
#include "system/platform.h"

namespace {
constexpr const char* windowTitle = "Splinora";
constexpr int32_t sceneWidth = 800;
constexpr int32_t sceneHeight = 600;
constexpr int32_t sceneBits = 16;
// The program ends: the history's steps and the curves they keep are freed.
void endEditing() {
  stopCurveHistory();
  resetHandEditing();
}

}  // namespace

bool startProgram() {
  // The instruments stand above the editor, which cannot name them: the frame calls them through this.
  frameInstrumentsStep = [] {
    stepInstruments();
    drawEditingHelp();
  };
  // So are the editing by hand and the history; every change of the curves is a step from here on,
  // a point held by hand being put down before any other change.
  frameEditingStep = [] {
    stepEditingKeys();
    stepCurveOperations();
  };
  frameHandlesStep = [] {
    const bool focused = currentCurveFocus().slot >= 0;
    drawEditMode(instrumentState.construction || instrumentState.curvature, focused,
                 largeText() ? largeReadoutTopRow(focused) : -1);
  };
  curveChangeComing = putDownHeldPoint;
  resetHandEditing();
  startCurveHistory();
  if (platformMessageBox(MessageBoxOwner::None, "Would You Like To Run In Fullscreen Mode?", "Start FullScreen?",
                         mb::YesNo | mb::IconQuestion) == mb::IdNo)
    fullscreen = false;
  if (!createAppWindow(windowTitle, sceneWidth, sceneHeight, sceneBits, fullscreen)) return false;
  // The drawings named on the command line (a file manager's "Open with", a desktop's several files)
  // are there from the first frame, opened one after another as drops are: each joins the curves
  // within the 200, and each refusal has its own box.
  for (const std::string& path : startDrawings()) openDrawingFile(path.c_str());
  return true;
}

PassResult runFramePass() {
  // The saves written since the last pass say so on this frame's bottom row.
  deliverWrittenSaves();
  const bool drew = active;
  if (drew) {
    beginFrameInput();
    // S saves the frame just drawn, before it is presented, as the PNG's pixels; a window of
    // another size keeps the frame's drawing, so that the picture is the scene at its own size.
    const bool saving = keys.down[vk::S] != 0;
    // The instruments' strokes of that frame are kept as they are drawn, for the SVG.
    SceneStrokes strokes;
    if (saving) {
      beginSceneCapture(sceneWidth, sceneHeight);
      captureStrokes(&strokes);
    }
    drawFrame();
    if (saving) {
      captureStrokes(nullptr);
      keys.down[vk::S] = 0;
      // Only the pixels and a copy of the curves and strokes are taken here; the files are written
      // on the save queue while the next frames run.
      startSave(std::move(strokes));
      endSceneCapture();
    }
  }
  // Escape ends the program without presenting the frame just rendered.
  const bool done = keys.down[vk::Escape] != 0;
  if (!done) shellPresent();
  if (keys.down[vk::F1]) {  // looked at even when Escape ends the program
    keys.down[vk::F1] = 0;
    // The saves are done first: a switch whose new window cannot be made ends the program at once.
    finishQueuedSaves();
    // The curves the switch deletes are one change: the new window's Ctrl+Z brings them back.
    beginCurveChange(CurveChange::SwitchDeletion);
    destroyAppWindow();
    endCurveChange();
    fullscreen = !fullscreen;
    if (!createAppWindow(windowTitle, sceneWidth, sceneHeight, sceneBits, fullscreen)) {
      endEditing();
      return PassResult::CreationFailed;
    }
  }
  // Only now may a quick tap's release land: Escape and F1 above had to see the press too. A press
  // that arrived while the frame was presented waits for the next frame.
  if (drew) releaseTappedKeys();
  return done ? PassResult::Ended : PassResult::Continue;
}

int endProgram() {
  // Every S pressed is written before the program goes, its note shown as the window's last.
  finishQueuedSaves();
  destroyAppWindow();
  endEditing();
  return shellExitCode();
}

int runProgram() {
  if (!startProgram()) return 0;
  for (;;) {
    const ShellEvent event = shellNextEvent();
    if (event == ShellEvent::Quit) break;
    if (event == ShellEvent::Handled) continue;  // render only once the queue is empty
    const PassResult pass = runFramePass();
    if (pass == PassResult::CreationFailed) return 0;  // the failed creation has cleaned up
    if (pass == PassResult::Ended) break;
  }
  return endProgram();
}
