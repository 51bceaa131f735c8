// The pixels of the 800 x 600 scene for the saved picture, whatever size the window shows it at.
#pragma once

#include <cstdint>
#include <vector>

// An off-screen surface a shell offers: `use` makes a width x height surface the target of drawing
// and reading (false where the driver has none), `release` gives the window back. Null: none.
struct OffscreenSurface {
  bool (*use)(int32_t width, int32_t height) = nullptr;
  void (*release)() = nullptr;
};
void setOffscreenSurface(const OffscreenSurface& surface);

// The size of the viewport the scene is stretched over now: the window's client size.
void setShownSceneSize(int32_t width, int32_t height);

// Around the drawing of a frame that is saved. While the scene is shown at another size than the
// one read and a surface is offered, the frame's drawing is kept as it is drawn (a display list), so
// that readScenePixels can draw it again at the scene's own size; endSceneCapture forgets it.
void beginSceneCapture(int32_t width, int32_t height);
void endSceneCapture();

// The scene's RGB pixels, width x height, rows bottom up, as the PNG encoder takes them: the
// frame just drawn, read where it was drawn at that size, else drawn again off screen at that size,
// else what the window shows, each pixel taken from the shown pixel its centre falls in.
std::vector<uint8_t> readScenePixels(int32_t width, int32_t height);
// The same into width x height x 3 bytes the caller has, so that it chooses how to get them.
void readScenePixels(int32_t width, int32_t height, uint8_t* rgb);
