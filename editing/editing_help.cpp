// The lines, in the rows the instruments' help leaves free under its own.
#include "editing/editing_help.h"

#include "overlay/font.h"
#include "system/input_state.h"
#include "system/opengl.h"

namespace {

constexpr HelpLine helpLines[] = {
    {14, 22, 0, "Editing keys:"},
    {15, 23, 1, "E - edit mode: drag a point or a vector end,"},
    {20, 24, 1, "or click it, then click where it goes"},
    {15, 25, 1, "Ctrl+Z - undo, Ctrl+Y or Ctrl+Shift+Z - redo"},
};

}  // namespace

void drawEditingHelp() {
  if (!keys.down[vk::I] || keys.down[vk::H]) return;
  glEnable(GL_TEXTURE_2D);
  printHelpLines(helpLines);
  glDisable(GL_TEXTURE_2D);
}
