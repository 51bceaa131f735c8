// The SDL entry point: the command line, the portable program, then SDL's end.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "app/main_loop.h"
#include "app/program_arguments.h"
#include "app/sdl/sdl_save_folder.h"
#include "sharing/save_drawing.h"

int main(int argc, char** argv) {
  setSaveFolder(defaultSaveFolder());
  std::string problem;
  if (!readProgramArguments(argc - 1, argv + 1, problem)) {
    std::fprintf(stderr, "splinora: %s\nUsage: splinora [--save-dir DIR] [DRAWING.splinora]\n", problem.c_str());
    return 2;
  }
  const int code = runProgram();
  SDL_Quit();
  return code;
}
