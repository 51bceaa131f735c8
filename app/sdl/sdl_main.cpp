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
  // --help and a refused command line end here, before SDL opens anything: no box, no window.
  switch (readProgramArguments(argc - 1, argv + 1, problem)) {
    case ProgramArguments::Verdict::Help:
      std::fputs(programUsage, stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case ProgramArguments::Verdict::Refused:
      std::fprintf(stderr, "splinora: %s\n%s", problem.c_str(), programUsage);
      return usageExitCode;
    case ProgramArguments::Verdict::Run:
      break;
  }
  const int code = runProgram();
  SDL_Quit();
  return code;
}
