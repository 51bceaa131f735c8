// The Win32 entry point, the message pump and the window procedure.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdlib>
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

// A wide string (an argument, a known folder, a dropped path) in UTF-8, which the portable code
// takes; false when it holds a lone surrogate, which UTF-8 cannot spell.
bool utf8FromWide(const wchar_t* wide, std::string& out) {
  out.clear();
  if (wide == nullptr) return false;
  if (wide[0] == L'\0') return true;
  const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return false;
  out.resize(static_cast<std::size_t>(size));
  if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, -1, &out[0], size, nullptr, nullptr) != size) {
    out.clear();
    return false;
  }
  out.resize(static_cast<std::size_t>(size - 1));
  return true;
}

std::wstring wideFromUtf8(const std::string& text) {
  if (text.empty()) return L"";
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  if (size <= 1) return L"";
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &out[0], size);
  out.resize(static_cast<std::size_t>(size - 1));
  return out;
}

// The Pictures known folder, else the profile folder.
std::string defaultSaveFolder() {
  PWSTR pictures = nullptr;
  std::string folder;
  if (SHGetKnownFolderPath(FOLDERID_Pictures, 0, nullptr, &pictures) != S_OK || !utf8FromWide(pictures, folder))
    folder.clear();
  CoTaskMemFree(pictures);
  if (folder.empty() && !utf8FromWide(_wgetenv(L"USERPROFILE"), folder)) folder.clear();
  return folder;
}

// Writes text to a console or whatever a handle leads to: a console takes UTF-16, a file or a pipe
// the UTF-8 bytes themselves.
bool writeText(HANDLE handle, const std::string& text) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  DWORD mode = 0, written = 0;
  if (GetConsoleMode(handle, &mode)) {
    const std::wstring wide = wideFromUtf8(text);
    return WriteConsoleW(handle, wide.c_str(), static_cast<DWORD>(wide.size()), &written, nullptr) != 0;
  }
  return WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0 &&
         written == text.size();
}

// A window program has no console of its own, so the usage goes where a console program's would:
// to the standard handle it was given (a redirection, a pipe, the terminal Wine was started from),
// else to the console of the command prompt that started it; a box only when there is neither
// (started from a shortcut or the Run dialog).
void tellUsage(DWORD standardHandle, const std::string& text, UINT boxIcon) {
  if (writeText(GetStdHandle(standardHandle), text)) return;
  if (AttachConsole(ATTACH_PARENT_PROCESS)) {
    HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    // The prompt has already come back, so the text starts on a line of its own.
    const bool told = writeText(console, "\n" + text);
    if (console != INVALID_HANDLE_VALUE) CloseHandle(console);
    FreeConsole();
    if (told) return;
  }
  MessageBoxW(nullptr, wideFromUtf8(text).c_str(), L"Splinora", MB_OK | boxIcon);
}

// The command line as UTF-16 arguments, read in UTF-8. Returns the exit code when it asks for the
// usage or for something unusable (after telling it), else -1.
int readCommandLine() {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  std::string problem;
  if (wide == nullptr) problem = "the command line cannot be read";
  for (int i = 1; wide != nullptr && i < count && problem.empty(); ++i) {
    arguments.emplace_back();
    if (!utf8FromWide(wide[i], arguments.back())) problem = "an argument is not valid Unicode";
  }
  LocalFree(wide);
  if (!problem.empty()) {
    tellUsage(STD_ERROR_HANDLE, "splinora: " + problem + "\n" + programUsage, MB_ICONSTOP);
    return usageExitCode;
  }
  std::vector<const char*> pointers;
  for (const std::string& a : arguments) pointers.push_back(a.c_str());
  switch (readProgramArguments(static_cast<int>(pointers.size()), pointers.data(), problem)) {
    case ProgramArguments::Verdict::Help:
      tellUsage(STD_OUTPUT_HANDLE, programUsage, MB_ICONINFORMATION);
      return 0;
    case ProgramArguments::Verdict::Refused:
      tellUsage(STD_ERROR_HANDLE, "splinora: " + problem + "\n" + programUsage, MB_ICONSTOP);
      return usageExitCode;
    case ProgramArguments::Verdict::Run:
      break;
  }
  return -1;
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
      // Each dropped file is opened in turn, its whole path however long; a refusal's box names the
      // file's line. A path UTF-8 cannot spell is opened as an empty one, which gives the box of a
      // file that cannot be read.
      HDROP drop = reinterpret_cast<HDROP>(wParam);
      const UINT files = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
      for (UINT i = 0; i < files; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::vector<wchar_t> path(static_cast<std::size_t>(length) + 1, L'\0');
        if (length == 0 || DragQueryFileW(drop, i, path.data(), length + 1) != length) continue;
        std::string utf8;
        if (!utf8FromWide(path.data(), utf8)) utf8.clear();
        openDrawingFile(utf8.c_str());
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
  // --help and a refused command line end here, before the start-up question.
  const int usageCode = readCommandLine();
  if (usageCode >= 0) return usageCode;
  return runProgram();
}
