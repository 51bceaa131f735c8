// The lines, in the rows the instruments' help leaves free under its own.
#include "editing/editing_help.h"

#include "overlay/font.h"
#include "system/input_state.h"
#include "system/opengl.h"

namespace {

struct HelpLine {
  int column;
  int row;
  int set;
  const char* text;
};

constexpr HelpLine helpLines[] = {
    {14, 23, 0, "Editing keys:"},
    {15, 25, 1, "E - edit mode: drag a point or a vector end,"},
    {20, 26, 1, "or click it, then click where it goes"},
    {15, 27, 1, "Ctrl+Z - undo the last change"},
    {15, 28, 1, "Ctrl+Y, Ctrl+Shift+Z - redo it"},
    {14, 30, 0, "Operations at t:"},
    {15, 32, 1, "X - split the focused or last curve at t in two"},
    {15, 33, 1, "R - raise its degree by one, the same curve"},
    {20, 34, 1, "(finished Bezier curves; each undone by Ctrl+Z)"},
};

}  // namespace

void drawEditingHelp() {
  if (!keys.down[vk::I] || keys.down[vk::H]) return;
  glEnable(GL_TEXTURE_2D);
  for (const HelpLine& line : helpLines) printText(line.column, line.row, line.text, line.set);
  glDisable(GL_TEXTURE_2D);
}
