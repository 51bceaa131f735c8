// Writing the three files of a save: temporary files, then names claimed without replacing any, and the
// note that reports it.
#include "sharing/save_drawing.h"

#include <cstdio>
#include <vector>

#include "drawing/drawing_curves.h"
#include "overlay/bottom_note.h"
#include "overlay/glyph_text.h"
#include "picture/png_encoder.h"
#include "picture/svg_writer.h"
#include "sharing/scene_pixels.h"
#include "system/files.h"
#include "system/input_state.h"
#include "system/opengl.h"

namespace {

std::string folder;
SavedFilesListener savedFilesListener = nullptr;

constexpr int frameWidth = 800;
constexpr int frameHeight = 600;
constexpr int highestNumber = 999;
constexpr std::size_t rowCharacters = 72;

std::string pathOf(const std::string& name) {
  if (folder.empty()) return name;
  const char last = folder.back();
  return last == '/' || last == '\\' ? folder + name : folder + "/" + name;
}

std::string shownFolder() { return folder.empty() ? std::string(".") : folder; }

// A note that names the folder between its two parts: the folder as the font can draw it, its end kept
// where the row is too short for the whole.
std::string namingFolder(const std::string& before, const std::string& after) {
  return before + glyphTextEnd(shownFolder(), rowCharacters - before.size() - after.size()) + after;
}

void tellSaved(const std::string* paths, int count) {
  if (savedFilesListener != nullptr) savedFilesListener(paths, count);
}

void noteFailure(const std::string& text) {
  showBottomNote(text.c_str());
  tellSaved(nullptr, 0);
}

// Why writing or naming a file failed, as the note says it.
std::string failureNote(FileError error) {
  switch (error) {
    case FileError::DiskFull:
      return "Not saved: the disk is full";
    case FileError::Denied:
      return "Not saved: the folder cannot be written";
    case FileError::Missing:
      return namingFolder("Not saved: the folder ", " does not exist");
    default:
      return "Not saved: the file could not be written";
  }
}

enum class Attempt { Saved, Taken, Failed };

// One number's three files: written under temporary names, then each given its final name. A name
// someone else has (a stale temporary, a final name taken meanwhile) makes the number taken; then
// what this attempt made is removed again, and nothing else is.
Attempt saveAs(const std::string& stem, const std::string (&contents)[3], const char* const (&extensions)[3],
               std::string (&finals)[3], FileError& error) {
  std::string temporaries[3];
  for (int k = 0; k < 3; ++k) {
    finals[k] = pathOf(stem + extensions[k]);
    temporaries[k] = pathOf("." + stem + extensions[k] + ".part");
  }
  for (int k = 0; k < 3; ++k) {
    error = writeNewFile(temporaries[k].c_str(), contents[k].data(), contents[k].size());
    if (error != FileError::None) {
      for (int j = 0; j < k; ++j) removeOwnFile(temporaries[j].c_str());
      return error == FileError::Exists ? Attempt::Taken : Attempt::Failed;
    }
  }
  for (int k = 0; k < 3; ++k) {
    error = claimFileName(temporaries[k].c_str(), finals[k].c_str());
    if (error != FileError::None) {
      // The names of this number claimed so far are this save's own; the one refused is not.
      for (int j = 0; j < k; ++j) removeOwnFile(finals[j].c_str());
      for (int j = k; j < 3; ++j) removeOwnFile(temporaries[j].c_str());
      return error == FileError::Exists ? Attempt::Taken : Attempt::Failed;
    }
  }
  return Attempt::Saved;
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
    noteFailure("Not saved: a point lies beyond what a drawing file holds");
    return;
  }
  const std::vector<uint8_t> pixels = readScenePixels(frameWidth, frameHeight);
  const std::string contents[3] = {writeDrawingText(drawing), writeSvg(pointerScene()),
                                   encodePng(frameWidth, frameHeight, pixels.data())};
  const char* const extensions[3] = {".splinora", ".svg", ".png"};

  switch (folderKind(shownFolder().c_str())) {
    case FolderKind::Folder:
      break;
    case FolderKind::Missing:
      noteFailure(failureNote(FileError::Missing));
      return;
    case FolderKind::NotAFolder:
      noteFailure(namingFolder("Not saved: ", " is not a folder"));
      return;
  }

  // The first number none of whose three names exists, as any kind of entry; the claim itself is
  // what guards against a name taken meanwhile, by another program saving into the same folder.
  std::string saved[3];
  char stem[32];
  for (int number = 1; number <= highestNumber; ++number) {
    std::snprintf(stem, sizeof stem, "splinora-%03d", number);
    bool taken = false;
    for (const char* extension : extensions) taken = taken || entryExists(pathOf(stem + std::string(extension)).c_str());
    if (taken) continue;
    FileError error = FileError::None;
    const Attempt attempt = saveAs(stem, contents, extensions, saved, error);
    if (attempt == Attempt::Taken) continue;
    if (attempt == Attempt::Failed) {
      noteFailure(failureNote(error));
      return;
    }
    std::string text = "Saved ";
    text += stem;
    text += " .splinora .svg .png in ";
    showBottomNote(namingFolder(text, "").c_str());
    tellSaved(saved, 3);
    return;
  }
  noteFailure("Not saved: every name up to splinora-999 is taken");
}
