// The program's one window with its pixel format and OpenGL rendering context, and the
// temporary full-screen display mode; created at start and on every F1, released in reverse.
#include <windows.h>

#include "app/scene.h"
#include "app/shell.h"
#include "editor/curve.h"
#include "overlay/font.h"
#include "overlay/frame_timer.h"

// Builds the window in a fixed order: window class, optional display mode, window, device context,
// pixel format, rendering context, then the scene and font once that context is current. The
// handles here are shared state: creation fills them, and destroyAppWindow tests them for null to
// learn what exists. A creation that stops at the window or later therefore goes through the same
// teardown as a normal exit. The display mode is tried before the window is made because its
// outcome selects the window styles.
HINSTANCE appInstance = nullptr;
HWND appWindow = nullptr;
HDC deviceContext = nullptr;
HGLRC renderingContext = nullptr;
// While a window is open, this tells whether the display mode was switched for it. A refused mode
// turns it false even though full screen was requested.
bool fullscreen = true;

namespace {

constexpr const char* className = "OpenGL";
constexpr const char* errorCaption = "ERROR";
constexpr const char* displayModeCaption = "Chyba pri inicializacii grafickeho rezimu";

// Kept for the whole run: the first window's bits argument fills it, later windows reuse it.
PIXELFORMATDESCRIPTOR fixedPixelFormatFields() {
  PIXELFORMATDESCRIPTOR request = {};
  request.nSize = sizeof request;
  request.nVersion = 1;
  request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  request.iPixelType = PFD_TYPE_RGBA;
  return request;
}

PIXELFORMATDESCRIPTOR pixelFormatRequest = fixedPixelFormatFields();
bool pixelFormatCompleted = false;

void completePixelFormatRequest(int32_t bits) {
  pixelFormatRequest.cColorBits = static_cast<BYTE>(bits);
  pixelFormatRequest.cDepthBits = 16;
  pixelFormatRequest.iLayerType = PFD_MAIN_PLANE;
  pixelFormatCompleted = true;
}

void showError(const char* text, UINT icon) { MessageBoxA(nullptr, text, errorCaption, MB_OK | icon); }

// Releases what was built so far, then says why the creation stopped.
bool failCreation(const char* text) {
  // MessageBoxA blocks until it is answered, so the teardown runs first: the box appears with the
  // window gone and the display mode restored.
  destroyAppWindow();
  showError(text, MB_ICONEXCLAMATION);
  return false;
}

void reportDisplayChangeFailure(LONG result) {
  const char* reason = nullptr;
  switch (result) {
    case DISP_CHANGE_RESTART:
      reason = "The computer must be restarted in order for the graphics mode to work.";
      break;
    case DISP_CHANGE_BADFLAGS:
      reason = "An invalid set of flags was passed in.";
      break;
    case DISP_CHANGE_FAILED:
      reason = "The display driver failed the specified graphics mode.";
      break;
    case DISP_CHANGE_BADMODE:
      reason = "The graphics mode is not supported.";
      break;
    default:
      break;  // DISP_CHANGE_NOTUPDATED and anything newer have no message of their own
  }
  if (reason != nullptr) MessageBoxA(nullptr, reason, displayModeCaption, MB_OK | MB_ICONSTOP);
}

}  // namespace

bool createAppWindow(const char* title, int32_t width, int32_t height, int32_t bits,
                     bool fullscreenRequested) {
  RECT windowRect = {0, 0, width, height};
  fullscreen = fullscreenRequested;

  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  // CS_OWNDC gives the window one device context for its whole life, so the pixel format and
  // rendering context stay tied to it between frames.
  windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = appInstance;
  windowClass.hIcon = LoadIconA(nullptr, IDI_WINLOGO);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = className;
  if (!RegisterClassExA(&windowClass)) {
    showError("Chyba pri registracii triedy okna.", MB_ICONEXCLAMATION);
    return false;
  }

  DWORD exStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
  DWORD style = WS_OVERLAPPEDWINDOW;
  if (fullscreen) {
    DEVMODEA mode = {};
    mode.dmSize = sizeof mode;
    // Only the fields flagged here are taken from the structure; the refresh rate is left to the
    // driver.
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmPelsWidth = static_cast<DWORD>(width);
    mode.dmPelsHeight = static_cast<DWORD>(height);
    mode.dmBitsPerPel = static_cast<DWORD>(bits);
    // CDS_FULLSCREEN makes the change temporary and leaves the stored settings alone, which is why
    // destroyAppWindow can return to them with a null mode.
    const LONG result = ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN);
    if (result == DISP_CHANGE_SUCCESSFUL) {
      exStyle = WS_EX_APPWINDOW;
      style = WS_POPUP;
    } else {
      reportDisplayChangeFailure(result);
      if (MessageBoxA(nullptr, "Chyba pri inicializacii grafickeho rezimu. Chcete pokracovat v okne?",
                      "Chyba", MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
        // The overlapped styles set above stay in force, and the teardown will not reset a display
        // mode that never changed.
        fullscreen = false;
      } else {
        MessageBoxA(nullptr, "Program se uzavrie.", errorCaption, MB_OK | MB_ICONSTOP);
        return false;
      }
    }
  }

  // Grows the client rectangle to the outer size. With borders of 8 and a top of 31, 800 x 600
  // becomes -8, -31, 808, 608, so the window is created 816 x 639; a WS_POPUP window stays 800 x
  // 600.
  AdjustWindowRectEx(&windowRect, style, FALSE, exStyle);

  appWindow = CreateWindowExA(exStyle, className, title, style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                              windowRect.right - windowRect.left, windowRect.bottom - windowRect.top,
                              nullptr, nullptr, appInstance, nullptr);
  if (appWindow == nullptr) return failCreation("Chyba pri tvorbe okna.");

  if (!pixelFormatCompleted) completePixelFormatRequest(bits);

  deviceContext = GetDC(appWindow);
  if (deviceContext == nullptr) return failCreation("Nejde vytvorit GL Device Context.");

  // Returns the closest format available, not necessarily an exact match; 0 means the call failed.
  const int pixelFormat = ChoosePixelFormat(deviceContext, &pixelFormatRequest);
  if (pixelFormat == 0) return failCreation("Nejde n\xE1" "jst PixelFormat.");

  // A window's pixel format can be set only once, and it must be set before wglCreateContext.
  if (!SetPixelFormat(deviceContext, pixelFormat, &pixelFormatRequest))
    return failCreation("Nejde nastavit PixelFormat.");

  renderingContext = wglCreateContext(deviceContext);
  if (renderingContext == nullptr) return failCreation("Nejde vytvorit GL Rendering Context.");

  if (!wglMakeCurrent(deviceContext, renderingContext))
    return failCreation("Nejde aktivovat GL Rendering Context.");

  // Showing the window sends WM_SIZE, which windowProc answers with OpenGL calls, so the context
  // has to be current by now.
  ShowWindow(appWindow, SW_SHOW);
  SetForegroundWindow(appWindow);
  SetFocus(appWindow);

  // A window that fell back from full screen still gets the requested size, not a measured one.
  int32_t sceneWidth = width;
  int32_t sceneHeight = height;
  if (!fullscreenRequested) {
    RECT client = {0, 0, 0, 0};
    GetClientRect(appWindow, &client);
    // A client rectangle starts at 0, 0, so right and bottom are its width and height.
    sceneWidth = client.right;
    sceneHeight = client.bottom;
  }
  resizeScene(sceneWidth, sceneHeight);

  if (!initScene()) return failCreation("Chyba pri inicializ\xE1" "cii.");

  buildFont();
  ShowCursor(FALSE);  // the crosshair marks the pointer instead
  timerStart(frameTimer);
  return true;
}

// Order matters: the font goes while the context is still current, ReleaseDC needs the living
// window, and a class cannot be unregistered while a window of it exists. A failed release is
// reported, but the remaining steps still run.
void destroyAppWindow() {
  deleteAllCurves();
  ShowCursor(TRUE);
  deleteFont();
  if (fullscreen) ChangeDisplaySettingsA(nullptr, 0);  // back to the mode stored in the settings

  if (renderingContext != nullptr) {
    if (!wglMakeCurrent(nullptr, nullptr)) showError("DC a RC chyba.", MB_ICONINFORMATION);
    if (!wglDeleteContext(renderingContext))
      showError("Chyba: Delete Rendering Context.", MB_ICONINFORMATION);
    renderingContext = nullptr;
  }
  if (deviceContext != nullptr) {
    if (!ReleaseDC(appWindow, deviceContext)) showError("Chyba: Uvolnenia Device Context.", MB_ICONINFORMATION);
    deviceContext = nullptr;
  }
  if (appWindow != nullptr) {
    if (!DestroyWindow(appWindow)) showError("Chyba: hWnd.", MB_ICONINFORMATION);
    appWindow = nullptr;
  }
  if (!UnregisterClassA(className, appInstance)) {
    showError("Nejde odregistrovat okno.", MB_ICONINFORMATION);
    appInstance = nullptr;
  }
}
