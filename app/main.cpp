// The entry point, the polling main loop and the window procedure.
#include <windows.h>

#include "app/scene.h"
#include "app/shell.h"
#include "editor/frame.h"
#include "system/input_state.h"

bool active = true;

namespace {
constexpr const char* windowTitle = "Splinora";
constexpr int32_t sceneWidth = 800;
constexpr int32_t sceneHeight = 600;
constexpr int32_t sceneBits = 16;
}  // namespace

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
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
  return DefWindowProcA(window, message, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  appInstance = instance;
  if (MessageBoxA(nullptr, "Would You Like To Run In Fullscreen Mode?", "Start FullScreen?",
                  MB_YESNO | MB_ICONQUESTION) == IDNO)
    fullscreen = false;

  if (!createAppWindow(windowTitle, sceneWidth, sceneHeight, sceneBits, fullscreen)) return 0;

  MSG message = {};  // always the last message taken; its wParam is the exit code
  bool done = false;
  for (;;) {
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) break;
      TranslateMessage(&message);
      DispatchMessageA(&message);
      continue;  // render only once the queue is empty
    }
    if (active) drawFrame();
    // Escape ends the program without presenting the frame just rendered.
    if (keys.down[vk::Escape])
      done = true;
    else
      SwapBuffers(deviceContext);
    if (keys.down[vk::F1]) {
      keys.down[vk::F1] = 0;
      destroyAppWindow();
      fullscreen = !fullscreen;
      if (!createAppWindow(windowTitle, sceneWidth, sceneHeight, sceneBits, fullscreen)) return 0;
    }
    // Only now may a quick tap's release land: Escape and F1 above had to see the press too.
    if (active) releaseTappedKeys();
    if (done) break;
  }
  destroyAppWindow();
  return static_cast<int>(message.wParam);
}
