// Reading the scene's pixels: straight from the frame, from the frame drawn again off screen, or
// from the window's picture taken to the scene's size.
#include "sharing/scene_pixels.h"

#include <cstddef>

#include "system/opengl.h"

namespace {

OffscreenSurface surface;
int32_t shownWidth = 800;
int32_t shownHeight = 600;
GLuint capturedList = 0;  // the frame being kept, or kept; 0 when none
bool compiling = false;

void finishList() {
  if (!compiling) return;
  glEndList();
  compiling = false;
}

bool shownAt(int32_t width, int32_t height) { return shownWidth == width && shownHeight == height; }

// The kept frame drawn again into a surface of the scene's size, the viewport back as it was after.
bool readDrawnAgain(int32_t width, int32_t height, uint8_t* rgb) {
  if (capturedList == 0 || surface.use == nullptr || !surface.use(width, height)) return false;
  glViewport(0, 0, width, height);
  // The list by its name alone: a base of the list and offset 0.
  const GLubyte offset = 0;
  glListBase(capturedList);
  glCallLists(1, GL_UNSIGNED_BYTE, &offset);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  surface.release();
  glViewport(0, 0, shownWidth, shownHeight);
  return true;
}

// The window's picture, each scene pixel from the shown pixel under its centre: every pixel is one
// the frame drew, none is cut off.
void readShown(int32_t width, int32_t height, uint8_t* rgb) {
  if (shownWidth <= 0 || shownHeight <= 0) return;
  std::vector<uint8_t> shown(static_cast<std::size_t>(shownWidth) * static_cast<std::size_t>(shownHeight) * 3);
  glReadPixels(0, 0, shownWidth, shownHeight, GL_RGB, GL_UNSIGNED_BYTE, shown.data());
  for (int32_t row = 0; row < height; ++row) {
    const int64_t from = (2 * static_cast<int64_t>(row) + 1) * shownHeight / (2 * static_cast<int64_t>(height));
    for (int32_t column = 0; column < width; ++column) {
      const int64_t at = (2 * static_cast<int64_t>(column) + 1) * shownWidth / (2 * static_cast<int64_t>(width));
      const uint8_t* source = &shown[static_cast<std::size_t>((from * shownWidth + at) * 3)];
      uint8_t* target = &rgb[(static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column)) * 3];
      target[0] = source[0];
      target[1] = source[1];
      target[2] = source[2];
    }
  }
}

}  // namespace

void setOffscreenSurface(const OffscreenSurface& offered) { surface = offered; }

void setShownSceneSize(int32_t width, int32_t height) {
  shownWidth = width;
  shownHeight = height;
}

void beginSceneCapture(int32_t width, int32_t height) {
  endSceneCapture();
  if (shownAt(width, height) || surface.use == nullptr) return;
  capturedList = glGenLists(1);
  if (capturedList == 0) return;
  // Drawn as it is kept, so the window shows the frame as every other frame.
  glNewList(capturedList, GL_COMPILE_AND_EXECUTE);
  compiling = true;
}

void endSceneCapture() {
  finishList();
  if (capturedList != 0) glDeleteLists(capturedList, 1);
  capturedList = 0;
}

void readScenePixels(int32_t width, int32_t height, uint8_t* rgb) {
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  finishList();
  if (shownAt(width, height)) {
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  } else if (!readDrawnAgain(width, height, rgb)) {
    readShown(width, height, rgb);
  }
}

std::vector<uint8_t> readScenePixels(int32_t width, int32_t height) {
  std::vector<uint8_t> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  readScenePixels(width, height, rgb.data());
  return rgb;
}
