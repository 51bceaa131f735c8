// The platform services of the portable code, with SDL calls: the pointer in desktop pixels, the
// message boxes (their Windows-1250 texts converted with iconv), the counters.
#include <SDL.h>
#include <iconv.h>

#include <cstdio>
#include <string>

#include "app/sdl_shell.h"
#include "system/platform.h"

namespace {

// The Windows-1250 bytes as UTF-8; an unconvertible byte (there are none in the program's texts)
// is replaced by '?', so a box is never lost.
std::string utf8FromWindows1250(const char* text) {
  std::string out;
  iconv_t converter = iconv_open("UTF-8", "WINDOWS-1250");
  if (converter == reinterpret_cast<iconv_t>(-1)) return text;
  std::string input(text);
  char* in = &input[0];
  size_t inLeft = input.size();
  char buffer[256];
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    if (iconv(converter, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) && outPtr == buffer) {
      out += '?';
      ++in;
      --inLeft;
    }
    out.append(buffer, static_cast<size_t>(outPtr - buffer));
  }
  iconv_close(converter);
  return out;
}

Uint32 iconFlags(unsigned flags) {
  switch (mb::icon(flags)) {
    case mb::IconStop: return SDL_MESSAGEBOX_ERROR;
    case mb::IconExclamation: return SDL_MESSAGEBOX_WARNING;
    case mb::IconQuestion:
    case mb::IconInformation: return SDL_MESSAGEBOX_INFORMATION;
    default: return 0;
  }
}

}  // namespace

DesktopPoint platformPointerPosition() {
  // The pointer within the window plus the window's place: what follows pointer moves made by
  // other programs too. Without a window the last position stays.
  static DesktopPoint last = {0, 0};
  if (sdlWindow != nullptr) {
    int windowX = 0;
    int windowY = 0;
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(sdlWindow, &windowX, &windowY);
    SDL_GetMouseState(&x, &y);
    last = {windowX + x, windowY + y};
  }
  return last;
}

int platformMessageBox(MessageBoxOwner owner, const char* text, const char* caption, unsigned flags) {
  const std::string utf8Text = utf8FromWindows1250(text);
  const std::string utf8Caption = utf8FromWindows1250(caption);
  const bool yesNo = mb::asksYesNo(flags);
  // Return answers the first button, Escape answers No (or OK on a box with only OK).
  const SDL_MessageBoxButtonData yesNoButtons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, mb::IdYes, "Yes"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, mb::IdNo, "No"},
  };
  const SDL_MessageBoxButtonData okButton[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, mb::IdOk, "OK"},
  };
  SDL_MessageBoxData box = {};
  box.flags = iconFlags(flags);
  box.window = owner == MessageBoxOwner::FocusWindow ? sdlWindow : nullptr;
  box.title = utf8Caption.c_str();
  box.message = utf8Text.c_str();
  box.numbuttons = yesNo ? 2 : 1;
  box.buttons = yesNo ? yesNoButtons : okButton;
  int answer = -1;
  if (SDL_ShowMessageBox(&box, &answer) != 0) {
    // No display to show it on: the user still learns why, on the terminal.
    std::fprintf(stderr, "%s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
    return yesNo ? mb::IdNo : mb::IdOk;
  }
  if (answer < 0) return yesNo ? mb::IdNo : mb::IdOk;  // closed without a button
  return answer;
}

bool platformCounterFrequency(int64_t& ticksPerSecond) {
  ticksPerSecond = static_cast<int64_t>(SDL_GetPerformanceFrequency());
  return ticksPerSecond > 0;
}

int64_t platformCounter() { return static_cast<int64_t>(SDL_GetPerformanceCounter()); }

uint32_t platformMilliseconds() { return SDL_GetTicks(); }
