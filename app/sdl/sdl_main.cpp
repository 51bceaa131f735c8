// The SDL entry point: the portable program, then SDL's end.
#include <SDL.h>

#include "app/main_loop.h"

int main(int, char**) {
  const int code = runProgram();
  SDL_Quit();
  return code;
}
