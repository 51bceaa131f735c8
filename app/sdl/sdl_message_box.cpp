// The message boxes of the SDL shell: SDL's box with the Windows box's buttons, keys and icon, its
// Windows-1250 texts converted to UTF-8, and the terminal where no box can be shown.
#include <SDL.h>
#include <iconv.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/sdl/sdl_shell.h"
#include "system/platform.h"

namespace {

// The Windows-1250 bytes as UTF-8, whatever the locale; an unconvertible byte (there are none in
// the program's texts) is replaced by '?', so a box is never lost.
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

// The SDL icon nearest to the Windows one.
Uint32 iconFlags(unsigned flags) {
  switch (mb::icon(flags)) {
    case mb::IconStop: return SDL_MESSAGEBOX_ERROR;
    case mb::IconExclamation: return SDL_MESSAGEBOX_WARNING;
    case mb::IconQuestion:
    case mb::IconInformation: return SDL_MESSAGEBOX_INFORMATION;
    default: return 0;
  }
}

// SDL's X11 box builds its font set from the environment's locale (it calls setlocale(LC_ALL, "")
// itself), so under a locale without UTF-8 it cannot draw letters such as "č". While a box is up the
// environment names C.UTF-8, which every Debian system has; afterwards both are as they were.
struct SavedLocale {
  bool hadLcAll = false;
  std::string lcAll;
  std::string programLocale;
};

void enterBoxLocale(SavedLocale& saved) {
  if (const char* lcAll = std::getenv("LC_ALL")) {
    saved.hadLcAll = true;
    saved.lcAll = lcAll;
  }
  if (const char* current = std::setlocale(LC_ALL, nullptr)) saved.programLocale = current;
  setenv("LC_ALL", "C.UTF-8", 1);
}

void leaveBoxLocale(const SavedLocale& saved) {
  if (saved.hadLcAll) {
    setenv("LC_ALL", saved.lcAll.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
  if (!saved.programLocale.empty()) std::setlocale(LC_ALL, saved.programLocale.c_str());
}

}  // namespace

int platformMessageBox(MessageBoxOwner owner, const char* text, const char* caption, unsigned flags) {
  const std::string utf8Text = utf8FromWindows1250(text);
  const std::string utf8Caption = utf8FromWindows1250(caption);
  const bool yesNo = mb::asksYesNo(flags);
  // As on Windows: Return answers the default button, the first. A Yes/No box has no Cancel, so
  // Escape does nothing there; it closes a box that has only OK.
  const SDL_MessageBoxButtonData yesNoButtons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, mb::IdYes, "Yes"},
      {0, mb::IdNo, "No"},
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

  holdDisplay();
  // While the box is up the window is the box's owner and takes no input, as on Windows.
  const Uint32 inputMark = shellMarkInputBeforeBox();
  SavedLocale saved;
  enterBoxLocale(saved);
  int result = 0;
  for (;;) {
    BoxLetters* letters = yesNo ? startBoxLetters(utf8Caption.c_str()) : nullptr;
    int answer = -1;
    const int shown = SDL_ShowMessageBox(&box, &answer);
    const int letter = endBoxLetters(letters);
    if (shown != 0) {
      // No display to show it on: the user still learns why, on the terminal.
      std::fprintf(stderr, "%s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
      result = yesNo ? mb::IdNo : mb::IdOk;
      break;
    }
    if (letter != 0 || answer >= 0 || !yesNo) {
      result = letter != 0 ? letter : answer >= 0 ? answer : mb::IdOk;  // closing an OK box is OK
      break;
    }
    // The box was closed without an answer, which a Yes/No box of Windows does not allow: it comes
    // back until Yes or No is chosen.
  }
  leaveBoxLocale(saved);
  shellDropInputOfBox(inputMark);
  return result;
}
