// Reading a drawing file within its size limit, and the boxes that explain a refusal.
#include "sharing/open_drawing.h"

#include <string>

#include "drawing/drawing_curves.h"
#include "editor/curve.h"
#include "editor/curve_journal.h"
#include "sharing/drawing_lesson.h"
#include "system/files.h"
#include "system/platform.h"

namespace {

constexpr const char* caption = "Open drawing";

// Always returns false, so a caller can show the box and refuse in a single return statement.
bool sayNotOpened(const std::string& text) {
  platformMessageBox(MessageBoxOwner::FocusWindow, text.c_str(), caption, mb::Ok | mb::IconExclamation);
  return false;
}

}  // namespace

bool openDrawingText(const char* text, std::size_t size) {
  Drawing drawing;
  DrawingLesson lesson;
  DrawingError error{0, ""};
  if (!readDrawingText(text, size, drawing, error, &lesson)) {
    std::string message = "The drawing was not opened: ";
    if (error.line > 0) message += "line " + std::to_string(error.line) + ": ";
    message += error.what;
    message += ".";
    return sayNotOpened(message);
  }
  const int32_t firstSlot = curveCount;
  beginCurveChange(CurveChange::OpenDrawing);
  const AddResult added = addDrawingCurves(drawing);
  endCurveChange();
  switch (added) {
    case AddResult::Added:
      // The lesson is not a step of the history: an undo takes the curves back, and with them the focus.
      restoreLesson(lesson, firstSlot);
      return true;
    case AddResult::TooMany:
      return sayNotOpened("The drawing was not opened: its " + std::to_string(drawing.curves.size()) +
                    " curves do not fit beside the " + std::to_string(curveCount) +
                    " drawn (at most " + std::to_string(maxCurves) + ").");
    case AddResult::NoMemory:
      break;
  }
  return sayNotOpened("The drawing was not opened: there is not enough memory.");
}

bool openDrawingFile(const char* path) {
  // One byte past the limit is enough to know the file is too large.
  std::string bytes;
  switch (readRegularFile(path, maxDrawingFile, bytes)) {
    case FileError::None:
      return openDrawingText(bytes.data(), bytes.size());
    case FileError::NotRegular:
      return sayNotOpened("The drawing was not opened: the file is not a regular file.");
    default:
      return sayNotOpened("The drawing was not opened: the file cannot be read.");
  }
}
