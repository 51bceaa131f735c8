// Writing the three files of a save: the frame's part (the pixels and a copy of the curves), then,
// on the save queue, temporary files, names claimed without replacing any, and the note that reports it.
#include "sharing/save_drawing.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <new>
#include <utility>

#include "overlay/bottom_note.h"
#include "overlay/glyph_text.h"
#include "picture/png_encoder.h"
#include "picture/svg_writer.h"
#include "sharing/drawing_lesson.h"
#include "sharing/save_queue.h"
#include "sharing/scene_pixels.h"
#include "system/files.h"
#include "system/input_state.h"

namespace {

std::string chosenFolder;
SavedFilesListener savedFilesListener = nullptr;
std::atomic<SaveWritingHook> savingHook{nullptr};

constexpr int frameWidth = 800;
constexpr int frameHeight = 600;
constexpr int highestNumber = 999;
constexpr std::size_t rowCharacters = 72;

std::string pathOf(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  const char last = folder.back();
  return last == '/' || last == '\\' ? folder + name : folder + "/" + name;
}

std::string shownFolder(const std::string& folder) { return folder.empty() ? std::string(".") : folder; }

// A note that names the folder between its two parts: the folder as the font can draw it, its end kept
// where the row is too short for the whole.
std::string namingFolder(const std::string& folder, const std::string& before, const std::string& after) {
  return before + glyphTextEnd(shownFolder(folder), rowCharacters - before.size() - after.size()) + after;
}

void tellSaved(const std::string* paths, int count) {
  if (savedFilesListener != nullptr) savedFilesListener(paths, count);
}

// Why writing or naming a file failed, as the note says it.
std::string failureNote(const std::string& folder, FileError error) {
  switch (error) {
    case FileError::DiskFull:
      return "Not saved: the disk is full";
    case FileError::Denied:
      return "Not saved: the folder cannot be written";
    case FileError::Missing:
      return namingFolder(folder, "Not saved: the folder ", " does not exist");
    default:
      return "Not saved: the file could not be written";
  }
}

enum class Attempt { Saved, Taken, Failed };

// One number's three files: written under temporary names, then each given its final name. A name
// someone else has (a stale temporary, a final name taken meanwhile) makes the number taken; then
// what this attempt made is removed again, and nothing else is.
Attempt saveAs(const std::string& folder, const std::string& stem, const std::string (&contents)[3],
               const char* const (&extensions)[3], std::string (&finals)[3], FileError& error) {
  std::string temporaries[3];
  for (int k = 0; k < 3; ++k) {
    finals[k] = pathOf(folder, stem + extensions[k]);
    temporaries[k] = pathOf(folder, "." + stem + extensions[k] + ".part");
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


// The curve records as the frame left them, every array the picture reads in one block of points,
// so the worker never looks at the set the next frames change.
struct CurveCopy {
  std::unique_ptr<Curve[]> records;
  std::unique_ptr<ScenePoint[]> points;
  int32_t count = 0;
};

int32_t pointsOf(const Curve& curve) {
  return curve.type == Bezier ? bezierControlCount(curve) : curve.pointCount;
}

bool copyCurves(CurveCopy& copy) {
  std::size_t total = 0;
  int32_t count = 0;
  for (int32_t i = 0; i < curveCount; ++i) {
    if (curves[i] == nullptr) continue;
    ++count;
    total += static_cast<std::size_t>(pointsOf(*curves[i])) + static_cast<std::size_t>(curves[i]->tangentCount);
  }
  if (count > 0) {
    copy.records.reset(new (std::nothrow) Curve[static_cast<std::size_t>(count)]);
    if (copy.records == nullptr) return false;
  }
  if (total > 0) {
    copy.points.reset(new (std::nothrow) ScenePoint[total]);
    if (copy.points == nullptr) return false;
  }
  ScenePoint* next = copy.points.get();
  auto take = [&next](const ScenePoint* from, int32_t n) {
    if (n == 0) return static_cast<ScenePoint*>(nullptr);
    ScenePoint* to = next;
    for (int32_t k = 0; k < n; ++k) to[k] = from[k];
    next += n;
    return to;
  };
  for (int32_t i = 0; i < curveCount; ++i) {
    if (curves[i] == nullptr) continue;
    const Curve& live = *curves[i];
    Curve& kept = copy.records[static_cast<std::size_t>(copy.count++)];
    kept = live;
    kept.points = take(live.points, pointsOf(live));
    kept.tangents = take(live.tangents, live.tangentCount);
  }
  return true;
}

// One S: what the frame captured, and the note and files its writing ended with.
class SaveWork final : public QueuedSave {
 public:
  std::string folder;
  Drawing drawing;
  DrawingLesson lesson;  // as the frame showed it
  std::unique_ptr<uint8_t[]> pixels;  // the scene's, read in the frame S was seen in
  CurveCopy curves;
  SceneStrokes strokes;  // what the instruments drew in that frame
  ScenePoint pointer{};
  bool settled = false;  // the note is known in the frame already: nothing to write
  std::string note;
  std::string saved[3];
  int savedCount = 0;

  void write() override {
    if (settled) return;
    if (SaveWritingHook hook = savingHook.load()) hook();
    const std::string contents[3] = {writeDrawingText(drawing, lesson),
                                     writeSvg(curves.records.get(), curves.count, pointer, &strokes),
                                     encodePng(frameWidth, frameHeight, pixels.get())};
    // What the files are made from is not needed any more, and a save waiting behind may want the memory.
    pixels.reset();
    curves = CurveCopy();
    strokes = SceneStrokes();
    drawing = Drawing();
    writeFiles(contents);
  }

  void deliver() override {
    showBottomNote(note.c_str());
    tellSaved(savedCount > 0 ? saved : nullptr, savedCount);
  }

 private:
  void fail(const std::string& text) {
    note = text;
    savedCount = 0;
  }

  void writeFiles(const std::string (&contents)[3]) {
    const char* const extensions[3] = {".splinora", ".svg", ".png"};
    switch (folderKind(shownFolder(folder).c_str())) {
      case FolderKind::Folder:
        break;
      case FolderKind::Missing:
        fail(failureNote(folder, FileError::Missing));
        return;
      case FolderKind::NotAFolder:
        fail(namingFolder(folder, "Not saved: ", " is not a folder"));
        return;
    }

    // The first number none of whose three names exists, as any kind of entry; the claim itself is
    // what guards against a name taken meanwhile, by another program saving into the same folder.
    char stem[32];
    for (int number = 1; number <= highestNumber; ++number) {
      std::snprintf(stem, sizeof stem, "splinora-%03d", number);
      bool taken = false;
      for (const char* extension : extensions)
        taken = taken || entryExists(pathOf(folder, stem + std::string(extension)).c_str());
      if (taken) continue;
      FileError error = FileError::None;
      const Attempt attempt = saveAs(folder, stem, contents, extensions, saved, error);
      if (attempt == Attempt::Taken) continue;
      if (attempt == Attempt::Failed) {
        fail(failureNote(folder, error));
        return;
      }
      std::string text = "Saved ";
      text += stem;
      text += " .splinora .svg .png in ";
      note = namingFolder(folder, text, "");
      savedCount = 3;
      return;
    }
    fail("Not saved: every name up to splinora-999 is taken");
  }
};

constexpr const char* noMemory = "Not saved: there is not enough memory";

}  // namespace

void setSaveFolder(const std::string& chosen) { chosenFolder = chosen; }
const std::string& saveFolder() { return chosenFolder; }
void setSavedFilesListener(SavedFilesListener listener) { savedFilesListener = listener; }
void setSaveWritingHook(SaveWritingHook hook) { savingHook.store(hook); }

void startSave() { startSave(SceneStrokes()); }

void startSave(SceneStrokes&& strokes) {
  SaveWork* work = new (std::nothrow) SaveWork;
  if (work == nullptr) {
    // No room even to queue the note: it waits for the saves before it, so the notes keep their order.
    finishQueuedSaves();
    showBottomNote(noMemory);
    tellSaved(nullptr, 0);
    return;
  }
  if (!drawingFromScene(work->drawing, work->lesson)) {
    work->settled = true;
    work->note = "Not saved: a point lies beyond what a drawing file holds";
  } else {
    // The one part that has to be done in the frame: the next frame draws over these pixels.
    work->pixels.reset(new (std::nothrow) uint8_t[static_cast<std::size_t>(frameWidth) * frameHeight * 3]);
    if (work->pixels != nullptr) readScenePixels(frameWidth, frameHeight, work->pixels.get());
    work->strokes = std::move(strokes);
    if (work->pixels == nullptr || !copyCurves(work->curves) || !work->strokes.complete()) {
      work->settled = true;
      work->note = noMemory;
      work->drawing = Drawing();
      work->pixels.reset();
      work->curves = CurveCopy();
      work->strokes = SceneStrokes();
    }
  }
  work->folder = chosenFolder;
  work->pointer = pointerScene();
  queueSave(work);
}

void saveDrawing() {
  startSave();
  finishQueuedSaves();
}
