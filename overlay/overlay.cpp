// The text layer drawn last in every frame: the status line and, while H is held, the help screen.
#include "overlay/overlay.h"

#include "system/opengl.h"
#include "system/input_state.h"
#include "overlay/bottom_note.h"
#include "overlay/font.h"
#include "overlay/frame_timer.h"
#include "overlay/number_format.h"

float framesPerSecond = 0.0f;

namespace {

constexpr const char* creditLine = "Programer: the Splinora authors";

// The lines after the credit, all white.
constexpr HelpLine controlLines[] = {
    {14, 6, 0, "Control keys:"},
    {15, 8, 1, "H - help"},
    {15, 9, 1, "mouse - moving"},
    {15, 10, 1, "1 - change type of curve to Bezier"},
    {15, 11, 1, "2 - change type of curve to Ferguson"},
    {15, 12, 1, "space - begin creating curve"},
    {15, 13, 1, "left mouse button - insert point"},
    {15, 14, 1, "right mouse button - end of creating curves"},
    {15, 15, 1, "K - delete all curves"},
    {15, 16, 1, "Hint: You can draw more curves at a time"},
    {15, 17, 1, "Bezier curves are composed of control edge lines."},
    {15, 18, 1, "Ferguson curves are compesed of control points and"},
    {20, 19, 1, "direction vector(red line)."},
};

// Writes a whole number in decimal into the shared text buffer, with "-" when negative. The callers
// pass pointer coordinates (32-bit), at most 11 characters, well inside the buffer.
const char* formatInteger(int64_t value) {
  char digits[20];
  int count = 0;
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  char* out = textBuffer;
  if (value < 0) *out++ = '-';
  while (count > 0) *out++ = digits[--count];
  *out = '\0';
  return textBuffer;
}

void drawStatusLine() {
  printText(0, 0, formatSignificant(static_cast<double>(framesPerSecond), 4), 0);
  printText(35, 0, "Mouse: x =", 1);
  printText(50, 0, "y =", 1);
  printText(46, 0, formatInteger(pointerPos.x), 1);
  printText(54, 0, formatInteger(sceneY(pointerPos.y)), 1);
  printText(10, 0, newCurveType == Bezier ? "Type of curve: Bezier" : "Type of curve: Ferguson", 1);
}

void drawHelpScreen() {
  printText(10, 3, "Program: Splinora - Bezier and Ferguson", 0);
  glColor3f(0.9f, 0.9f, 1.0f);
  printText(13, 4, creditLine, 0);
  glColor3f(1.0f, 1.0f, 1.0f);
  printHelpLines(controlLines);
}

}  // namespace

void drawOverlay() {
  glEnable(GL_TEXTURE_2D);
  framesPerSecond = 1.0f / timerElapsed(frameTimer);
  timerRestart(frameTimer);
  drawStatusLine();
  if (keys.down[vk::H]) drawHelpScreen();
  drawBottomNote();
  glDisable(GL_TEXTURE_2D);
}
