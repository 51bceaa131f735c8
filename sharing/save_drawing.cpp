// Writing the three files of a save: temporary names, then renames, and the note that reports it.
#include "sharing/save_drawing.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include "drawing/drawing_curves.h"
#include "overlay/bottom_note.h"
#include "picture/png_encoder.h"
#include "picture/svg_writer.h"
#include "sharing/scene_pixels.h"
#include "system/input_state.h"
#include "system/opengl.h"

namespace {

std::string folder;
SavedFilesListener savedFilesListener = nullptr;

constexpr int frameWidth = 800;
constexpr int frameHeight = 600;
constexpr int highestNumber = 999;

std::string pathOf(const std::string& name) {
  if (folder.empty()) return name;
  const char last = folder.back();
  return last == '/' || last == '\\' ? folder + name : folder + "/" + name;
}

bool exists(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

// Why a write failed, as the note says it.
const char* writeFailure(int error) {
  if (error == ENOSPC) return "the disk is full";
  if (error == EACCES || error == EROFS || error == EPERM) return "the folder cannot be written";
  if (error == ENOENT || error == ENOTDIR) return "the folder does not exist";
  return "the file could not be written";
}

// Writes the bytes to a temporary name beside the path; false with the reason, leaving nothing.
const char* writeTemporary(const std::string& temporary, const std::string& bytes) {
  errno = 0;
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return writeFailure(errno);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  int error = errno;
  const bool closed = std::fclose(file) == 0;  // a full disk may show only when the buffer is flushed
  if (!closed && error == 0) error = errno;
  if (written && closed) return nullptr;
  std::remove(temporary.c_str());
  return writeFailure(error);
}

void tellSaved(const std::string* paths, int count) {
  if (savedFilesListener != nullptr) savedFilesListener(paths, count);
}

void noteFailure(const char* why) {
  std::string text = "Not saved: ";
  text += why;
  showBottomNote(text.c_str());
  tellSaved(nullptr, 0);
}

ScenePoint pointerScene() {
  return {static_cast<float>(pointerPos.x), static_cast<float>(sceneY(pointerPos.y)), 0.0f};
}

}  // namespace

void setSaveFolder(const std::string& chosen) { folder = chosen; }
const std::string& saveFolder() { return folder; }
void setSavedFilesListener(SavedFilesListener listener) { savedFilesListener = listener; }

void saveDrawing() {
  Drawing drawing;
  if (!drawingFromCurves(drawing)) {
    noteFailure("a point lies beyond what a drawing file holds");
    return;
  }
  const std::vector<uint8_t> pixels = readScenePixels(frameWidth, frameHeight);
  const std::string contents[3] = {writeDrawingText(drawing), writeSvg(pointerScene()),
                                   encodePng(frameWidth, frameHeight, pixels.data())};
  const char* const extensions[3] = {".splinora", ".svg", ".png"};

  int number = 1;
  char stem[32];
  for (; number <= highestNumber; ++number) {
    std::snprintf(stem, sizeof stem, "splinora-%03d", number);
    bool taken = false;
    for (const char* extension : extensions) taken = taken || exists(pathOf(stem + std::string(extension)));
    if (!taken) break;
  }
  if (number > highestNumber) {
    noteFailure("every name up to splinora-999 is taken");
    return;
  }

  // All three are written before any is renamed, so a failure leaves none of them.
  std::string temporaries[3];
  for (int k = 0; k < 3; ++k) {
    temporaries[k] = pathOf("." + std::string(stem) + extensions[k] + ".part");
    if (const char* why = writeTemporary(temporaries[k], contents[k])) {
      for (int j = 0; j < k; ++j) std::remove(temporaries[j].c_str());
      noteFailure(why);
      return;
    }
  }
  for (int k = 0; k < 3; ++k) {
    if (std::rename(temporaries[k].c_str(), pathOf(stem + std::string(extensions[k])).c_str()) != 0) {
      for (int j = 0; j < k; ++j) std::remove(pathOf(stem + std::string(extensions[j])).c_str());
      for (int j = k; j < 3; ++j) std::remove(temporaries[j].c_str());
      noteFailure("the files could not be renamed");
      return;
    }
  }
  const std::string saved[3] = {pathOf(stem + std::string(extensions[0])), pathOf(stem + std::string(extensions[1])),
                                pathOf(stem + std::string(extensions[2]))};
  std::string text = "Saved ";
  text += stem;
  text += " .splinora .svg .png in ";
  const std::string where = folder.empty() ? std::string(".") : folder;
  // The row holds 72 characters: a long folder shows its end, where its own name is.
  const std::size_t room = 72 - text.size();
  text += where.size() <= room ? where : "..." + where.substr(where.size() - (room - 3));
  showBottomNote(text.c_str());
  tellSaved(saved, 3);
}
