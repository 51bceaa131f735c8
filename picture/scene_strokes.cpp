// The strokes of a frame, gathered in two arrays that grow by doubling.
#include "picture/scene_strokes.h"

#include <cstddef>
#include <cstring>
#include <new>

namespace {

// Grows `array` of `used` entries to at least `needed`, doubling; false where memory is refused.
template <typename T>
bool makeRoom(std::unique_ptr<T[]>& array, int32_t used, int32_t& room, int32_t needed) {
  if (needed <= room) return true;
  int32_t grown = room < 1024 ? 1024 : room;
  while (grown < needed) {
    // Rooms run 1024, 2048 and so on to 2^30; doubling that would overflow int32_t, so a need
    // beyond 2^30 entries is refused here.
    if (grown > INT32_MAX / 2) return false;
    grown *= 2;
  }
  T* bigger = new (std::nothrow) T[static_cast<std::size_t>(grown)];
  if (bigger == nullptr) return false;
  // On the first growth there is no old block to copy from and the pointer is null.
  if (used > 0) std::memcpy(bigger, array.get(), static_cast<std::size_t>(used) * sizeof(T));
  array.reset(bigger);
  room = grown;
  return true;
}

}  // namespace

void SceneStrokes::open() {
  current_.first = vertexCount_;
  current_.count = 0;
}

void SceneStrokes::close() {
  if (current_.count == 0 || !complete_) return;
  if (!makeRoom(strokes_, strokeCount_, strokeRoom_, strokeCount_ + 1)) {
    complete_ = false;
    return;
  }
  strokes_[strokeCount_++] = current_;
}

void SceneStrokes::setPart(StrokePart part, int32_t level) {
  if (part == current_.part && level == current_.level) return;
  // Closed before the state changes, because close() copies current_ whole: the vertices so far
  // keep the old part and level, and open() starts the next stroke at the following vertex.
  if (drawing_) close();
  current_.part = part;
  current_.level = level;
  if (drawing_) open();
}

void SceneStrokes::setColour(float red, float green, float blue) {
  const StrokeColour& c = current_.colour;
  if (c.red == red && c.green == green && c.blue == blue) return;
  if (drawing_) close();
  current_.colour = {red, green, blue};
  if (drawing_) open();
}

// Splits nothing: a width set between begin and end holds for the whole open stroke, earlier
// vertices included.
void SceneStrokes::setWidth(float width) { current_.width = width; }

void SceneStrokes::begin(StrokeKind kind) {
  current_.kind = kind;
  drawing_ = true;
  open();
}

void SceneStrokes::grownVertex(float x, float y) {
  if (!drawing_ || !complete_) return;
  if (!makeRoom(vertices_, vertexCount_, vertexRoom_, vertexCount_ + 1)) {
    // The open stroke goes too, as close() stores nothing once this is false; strokes already
    // stored stay.
    complete_ = false;
    return;
  }
  vertices_[vertexCount_++] = {x, y};
  ++current_.count;
}

void SceneStrokes::end() {
  if (drawing_) close();
  drawing_ = false;
}
