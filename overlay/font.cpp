// The bitmap font: one texture of 16 x 16 glyph cells, a display list per cell, and text printing.
#include "overlay/font.h"

#include <cstring>

#include "system/opengl.h"
#include "system/platform.h"
#include "overlay/image_file.h"

uint32_t fontTexture = 0;
uint32_t fontListBase = 0;

namespace {

constexpr const char* fontPath = "data/font.bmp";
constexpr int glyphCount = 256;
constexpr float cellSize = 0.0625f;  // one cell of the 16 x 16 grid in texture coordinates
constexpr GLint glyphSize = 16;
constexpr float glyphAdvance = 11.0f;

void compileGlyph(int cell) {
  const float cx = static_cast<float>(cell % 16) * cellSize;
  const float cy = static_cast<float>(cell / 16) * cellSize;
  // Rows are stored bottom row first, so t = 0 is the bottom of the picture.
  const float top = 1.0f - cy;
  const float bottom = 1.0f - cy - cellSize;
  const float right = cx + cellSize;

  glNewList(fontListBase + static_cast<GLuint>(cell), GL_COMPILE);
  glBegin(GL_QUADS);
  glTexCoord2f(cx, bottom);
  glVertex2i(0, 0);
  glTexCoord2f(right, bottom);
  glVertex2i(glyphSize, 0);
  glTexCoord2f(right, top);
  glVertex2i(glyphSize, glyphSize);
  glTexCoord2f(cx, top);
  glVertex2i(0, glyphSize);
  glEnd();
  glTranslatef(glyphAdvance, 0.0f, 0.0f);  // each glyph moves the pen one character on
  glEndList();
}

}  // namespace

int loadFontTexture() {
  RgbImage* image = loadImage(fontPath);
  if (image == nullptr) {
    platformMessageBox(MessageBoxOwner::None, "Chyba na\xE8\xEDtania obr\xE1" "zka.", fontPath,
                       mb::Ok | mb::IconStop);
    return 0;
  }
  glGenTextures(1, &fontTexture);
  glBindTexture(GL_TEXTURE_2D, fontTexture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // The rows are tightly packed; with the default alignment of 4 a row of width * 3 bytes that is
  // not a multiple of 4 would make OpenGL read past the end of the buffer.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, 3, image->width, image->height, 0, GL_RGB, GL_UNSIGNED_BYTE,
               image->pixels);
  freeImage(image);
  return 1;
}

void buildFont() {
  fontListBase = glGenLists(glyphCount);
  // Bound once, outside any list: the font is the only texture for the life of the context.
  glBindTexture(GL_TEXTURE_2D, fontTexture);
  for (int cell = 0; cell < glyphCount; ++cell) compileGlyph(cell);
}

void deleteFont() { glDeleteLists(fontListBase, glyphCount); }

namespace {

void callGlyphLists(const char* text, int32_t set) {
  if (set > 1) set = 1;
  // Unsigned on purpose: below 32 the base wraps, and adding the character code wraps it back.
  glListBase(fontListBase + static_cast<uint32_t>(set) * 128u - 32u);
  glCallLists(static_cast<GLsizei>(std::strlen(text)), GL_BYTE, text);
}

}  // namespace

void printText(int32_t column, int32_t row, const char* text, int32_t set) {
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR);
  glEnable(GL_BLEND);
  glLoadIdentity();
  glTranslatef(static_cast<float>(11 * column), static_cast<float>(584 - 16 * row), 0.0f);
  callGlyphLists(text, set);
  glDisable(GL_BLEND);
}

void printHelpLines(const HelpLine* lines, int32_t count) {
  for (int32_t i = 0; i < count; ++i) printText(lines[i].column, lines[i].row, lines[i].text, lines[i].set);
}

void printLargeText(int32_t column, int32_t row, const char* text, int32_t set) {
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR);
  glEnable(GL_BLEND);
  // Linear filtering would blur each doubled texel into its neighbours; the normal size keeps it, as
  // one texel then falls on one pixel whichever filter there is.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glLoadIdentity();
  glTranslatef(static_cast<float>(largeCellAdvance * column), static_cast<float>(584 - 16 * row), 0.0f);
  // The glyph lists as they are: the scale doubles their quads and their step of 11 alike.
  glScalef(2.0f, 2.0f, 1.0f);
  callGlyphLists(text, set);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glDisable(GL_BLEND);
}
