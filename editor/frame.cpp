// One frame: clear, crosshair at the pointer, every curve, the commands, then the text overlay.
#include "editor/frame.h"

#include "app/opengl.h"
#include "editor/curve.h"
#include "editor/key_table.h"
#include "overlay/overlay.h"

DesktopPoint pointerPos = {0, 0};

namespace {

void drawCrosshair() {
  const GLint x = pointerPos.x;
  const GLint y = 599 - pointerPos.y;
  // Drawn in the current colour, which every frame and drawing routine leaves white.
  glBegin(GL_LINES);
  glVertex2i(x + 5, y);
  glVertex2i(x - 5, y);
  glVertex2i(x, y + 5);
  glVertex2i(x, y - 5);
  glEnd();
}

}  // namespace

void drawFrame() {
  glClear(GL_COLOR_BUFFER_BIT);
  glLoadIdentity();  // also undoes the translation the previous frame's text left behind
  pointerPos = platformPointerPosition();
  drawCrosshair();
  glColor3f(1.0f, 1.0f, 1.0f);

  // Every curve sees the same click and pointer, so one click feeds all unfinished curves.
  for (int32_t i = 0; i < curveCount; ++i)
    if (curves[i] != nullptr) curves[i]->editCurve();
  // A click acts once, however long the button is held; so it never reaches a curve begun below.
  keys.down[vk::LeftButton] = 0;

  applyCommands();
  drawOverlay();
}
