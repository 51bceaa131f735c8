// Parsing the command line, the same in every shell.
#include "app/program_arguments.h"

#include <cstring>

#include "sharing/save_drawing.h"

namespace {
// Walks the arguments once, handing the save folder on and keeping the path for startDrawing.
std::string drawingPath;
}  // namespace

bool readProgramArguments(int count, const char* const* arguments, std::string& problem) {
  drawingPath.clear();
  for (int i = 0; i < count; ++i) {
    if (std::strcmp(arguments[i], "--save-dir") == 0) {
      if (i + 1 >= count) {
        problem = "--save-dir needs a folder";
        return false;
      }
      // The increment also steps past the folder, so the loop does not take it for a drawing.
      setSaveFolder(arguments[++i]);
    } else {
      drawingPath = arguments[i];
    }
  }
  return true;
}

const std::string& startDrawing() { return drawingPath; }
