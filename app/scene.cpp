// Projection and one-time drawing state. Portable: only OpenGL, so the tests can check it.
#include "app/scene.h"

#include "system/opengl.h"
#include "overlay/font.h"
#include "sharing/scene_pixels.h"

void resizeScene(int32_t width, int32_t height) {
  if (height == 0) height = 1;  // a minimised window reports height 0
  glViewport(0, 0, width, height);
  setShownSceneSize(width, height);  // what a saved picture is read from, or drawn again at its size
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // The scene is always x -1..799, y 0..600, stretched over whatever the client size is.
  glOrtho(-1.0, 799.0, 0.0, 600.0, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

bool initScene() {
  if (!loadFontTexture()) return false;
  glShadeModel(GL_FLAT);
  glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
  return true;
}
