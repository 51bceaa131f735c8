// One frame: clear, crosshair at the pointer, every curve, the instruments, the commands, the text.
#include "editor/frame.h"

#include "system/opengl.h"
#include "editor/curve.h"
#include "editor/curve_journal.h"
#include "system/input_state.h"
#include "overlay/overlay.h"

namespace {

void vertexAt(int64_t x, int64_t y) { glVertex2i(static_cast<GLint>(x), static_cast<GLint>(y)); }

void drawCrosshair() {
  // Wide arithmetic: no pointer value, however odd, can overflow here.
  const int64_t x = pointerPos.x;
  const int64_t y = sceneY(pointerPos.y);
  // Drawn in the current colour, which every frame and drawing routine leaves white.
  glBegin(GL_LINES);
  vertexAt(x + 5, y);
  vertexAt(x - 5, y);
  vertexAt(x, y + 5);
  vertexAt(x, y - 5);
  glEnd();
}

}  // namespace

void (*frameInstrumentsStep)() = nullptr;
void (*frameEditingStep)() = nullptr;
void (*frameHandlesStep)() = nullptr;

void drawFrame() {
  glClear(GL_COLOR_BUFFER_BIT);
  glLoadIdentity();  // also undoes the translation the previous frame's text left behind
  pointerPos = platformPointerPosition();
  drawCrosshair();
  glColor3f(1.0f, 1.0f, 1.0f);

  // Before the curves, so that what it changes (a point dragged, an undo) is drawn in this frame.
  if (frameEditingStep != nullptr) frameEditingStep();

  // Every curve sees the same click and pointer, so one click feeds all unfinished curves; the
  // click is one change of the set, whatever number of curves it feeds.
  const bool click = keys.down[vk::LeftButton] != 0;
  if (click) beginCurveChange(CurveChange::Click);
  for (int32_t i = 0; i < curveCount; ++i) {
    if (curves[i] == nullptr) continue;
    if (click && !curves[i]->finished) curveSlotChanging(i);
    curves[i]->editCurve();
  }
  if (click) endCurveChange();
  // A click acts once, however long the button is held; so it never reaches a curve begun below.
  keys.down[vk::LeftButton] = 0;

  // Over the curves, before the instruments: the handles of the points that can be taken.
  if (frameHandlesStep != nullptr) frameHandlesStep();
  // After the curve pass, so it sees every curve as drawn in this frame.
  if (frameInstrumentsStep != nullptr) frameInstrumentsStep();
  applyCommands();
  drawOverlay();
}
