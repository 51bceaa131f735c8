// The Win32 entry point, the message pump and the window procedure.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/program_arguments.h"
#include "app/scene.h"
#include "app/shell.h"
#include "app/win32/win32_shell.h"
#include "sharing/open_drawing.h"
#include "sharing/save_drawing.h"
#include "system/input_state.h"

namespace {
MSG message = {};  // always the last message taken; its wParam is the exit code

// A wide path in the ANSI code page, which the C library's fopen takes; empty when it has no such
// spelling, so a folder or file that cannot be named there is not used.
std::string ansiPath(const wchar_t* wide) {
  BOOL lost = FALSE;
  const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, nullptr, 0, nullptr, &lost);
  if (size <= 1 || lost) return "";
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, &out[0], size, nullptr, &lost);
  out.resize(static_cast<std::size_t>(size - 1));
  return out;
}

// The Pictures known folder, else the profile folder.
std::string defaultSaveFolder() {
  PWSTR pictures = nullptr;
  std::string folder;
  if (SHGetKnownFolderPath(FOLDERID_Pictures, 0, nullptr, &pictures) == S_OK) folder = ansiPath(pictures);
  CoTaskMemFree(pictures);
  if (folder.empty()) {
    const char* profile = getenv("USERPROFILE");
    if (profile != nullptr) folder = profile;
  }
  return folder;
}

// The command line as UTF-16 arguments, in the ANSI code page; false when it asks for something
// unusable, after saying so.
bool readCommandLine() {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; wide != nullptr && i < count; ++i) arguments.push_back(ansiPath(wide[i]));
  LocalFree(wide);
  std::vector<const char*> pointers;
  for (const std::string& a : arguments) pointers.push_back(a.c_str());
  std::string problem;
  if (readProgramArguments(static_cast<int>(pointers.size()), pointers.data(), problem)) return true;
  MessageBoxA(nullptr, ("Usage: splinora [--save-dir DIR] [DRAWING.splinora]\n" + problem).c_str(), "Splinora",
              MB_OK | MB_ICONSTOP);
  return false;
}
}  // namespace

LRESULT CALLBACK windowProc(HWND window, UINT messageId, WPARAM wParam, LPARAM lParam) {
  switch (messageId) {
    case WM_ACTIVATE:
      // The high word is the minimised state; activation itself does not stop rendering.
      active = HIWORD(wParam) == 0;
      return 0;
    case WM_SYSCOMMAND:
      // Keep the screen saver and monitor power saving from starting while curves are drawn.
      if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER) return 0;
      break;
    case WM_CLOSE:
      // The main loop ends on WM_QUIT and destroys the window itself.
      PostQuitMessage(0);
      return 0;
    case WM_KEYDOWN:
      if (wParam < 256 && heldFromBox[wParam]) return 0;  // still the box's key
      setKeyState(wParam, true);
      return 0;
    case WM_KEYUP:
      if (wParam < 256) heldFromBox[wParam] = false;
      setKeyState(wParam, false);
      return 0;
    case WM_LBUTTONDOWN:
      setKeyState(vk::LeftButton, true);
      return 0;
    case WM_LBUTTONUP:
      setKeyState(vk::LeftButton, false);
      return 0;
    case WM_RBUTTONDOWN:
      setKeyState(vk::RightButton, true);
      return 0;
    case WM_RBUTTONUP:
      setKeyState(vk::RightButton, false);
      return 0;
    case WM_DROPFILES: {
      // Each dropped file is opened in turn; a refusal's box names the file's line.
      HDROP drop = reinterpret_cast<HDROP>(wParam);
      const UINT files = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
      for (UINT i = 0; i < files; ++i) {
        wchar_t path[MAX_PATH * 4];
        if (DragQueryFileW(drop, i, path, sizeof path / sizeof path[0]) == 0) continue;
        const std::string ansi = ansiPath(path);
        openDrawingFile(ansi.c_str());
      }
      DragFinish(drop);
      return 0;
    }
    case WM_SIZE:
      resizeScene(LOWORD(lParam), HIWORD(lParam));
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, messageId, wParam, lParam);
}

ShellEvent shellNextEvent() {
  if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    // A key of the box that is up again is an ordinary key, also where its release went elsewhere.
    for (int key = 0; key < 256; ++key)  // each one asked only while it is marked
      if (heldFromBox[key] && (GetAsyncKeyState(key) & 0x8000) == 0) heldFromBox[key] = false;
    return ShellEvent::QueueEmpty;
  }
  if (message.message == WM_QUIT) return ShellEvent::Quit;
  TranslateMessage(&message);
  DispatchMessageA(&message);
  return ShellEvent::Handled;
}

int shellExitCode() { return static_cast<int>(message.wParam); }

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  appInstance = instance;
  setSaveFolder(defaultSaveFolder());
  if (!readCommandLine()) return 2;
  return runProgram();
}
