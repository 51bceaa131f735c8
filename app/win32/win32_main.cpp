// The Win32 entry point, the message pump and the window procedure.
#include <windows.h>

#include "app/main_loop.h"
#include "app/scene.h"
#include "app/shell.h"
#include "app/win32/win32_shell.h"
#include "system/input_state.h"

namespace {
MSG message = {};  // always the last message taken; its wParam is the exit code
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
      setKeyState(wParam, true);
      return 0;
    case WM_KEYUP:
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
    case WM_SIZE:
      resizeScene(LOWORD(lParam), HIWORD(lParam));
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, messageId, wParam, lParam);
}

ShellEvent shellNextEvent() {
  if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) return ShellEvent::QueueEmpty;
  if (message.message == WM_QUIT) return ShellEvent::Quit;
  TranslateMessage(&message);
  DispatchMessageA(&message);
  return ShellEvent::Handled;
}

int shellExitCode() { return static_cast<int>(message.wParam); }

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  appInstance = instance;
  return runProgram();
}
