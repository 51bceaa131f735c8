// The Win32 window with its pixel format and OpenGL rendering context, and the temporary
// full-screen display mode: the shell hooks the portable lifecycle calls, in its order.
#include <windows.h>
#include <shellapi.h>

#include "app/offscreen_framebuffer.h"
#include "app/shell.h"
#include "app/win32/win32_shell.h"

// Brings up one OpenGL window and takes it down again, sharing four global handles with the rest
// of the shell. Opening goes from window to device context, pixel format and rendering context,
// and each step needs the one before. A failed step returns at once and undoes nothing, so the
// handles got so far stay set. The shellHas calls report them, and the takedown calls clear them
// in the reverse order.
HINSTANCE appInstance = nullptr;
HWND appWindow = nullptr;
HDC deviceContext = nullptr;
HGLRC renderingContext = nullptr;

namespace {

constexpr const char* className = "OpenGL";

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

// A driver's call by name; some drivers answer a missing one with a small number instead of null.
void* wglCall(const char* name) {
  // Signed, so the one range test catches null, 1, 2, 3 and the all-ones pointer, which reads as
  // -1.
  const intptr_t address = reinterpret_cast<intptr_t>(wglGetProcAddress(name));
  return address >= -1 && address <= 3 ? nullptr : reinterpret_cast<void*>(address);
}

void completePixelFormatRequest(int32_t bits) {
  pixelFormatRequest.cColorBits = static_cast<BYTE>(bits);
  pixelFormatRequest.cDepthBits = 16;
  pixelFormatRequest.iLayerType = PFD_MAIN_PLANE;
  pixelFormatCompleted = true;
}

}  // namespace

bool shellRegisterClass() {
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  // CS_OWNDC gives the window one device context for its whole life, so the handle can be kept
  // between frames.
  windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = appInstance;
  windowClass.hIcon = LoadIconA(nullptr, IDI_WINLOGO);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = className;
  return RegisterClassExA(&windowClass) != 0;
}

// Returns the system's own code, where 0 is success. CDS_FULLSCREEN makes the change temporary, so
// the stored settings stay as they were.
int32_t shellChangeDisplayMode(int32_t width, int32_t height, int32_t bits) {
  DEVMODEA mode = {};
  mode.dmSize = sizeof mode;
  mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
  mode.dmPelsWidth = static_cast<DWORD>(width);
  mode.dmPelsHeight = static_cast<DWORD>(height);
  mode.dmBitsPerPel = static_cast<DWORD>(bits);
  return static_cast<int32_t>(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN));
}

WindowFailure shellOpenWindow(const char* title, int32_t width, int32_t height, int32_t bits,
                              bool fullscreenStyles) {
  const DWORD exStyle = fullscreenStyles ? WS_EX_APPWINDOW : WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
  const DWORD style = fullscreenStyles ? WS_POPUP : WS_OVERLAPPEDWINDOW;
  RECT windowRect = {0, 0, width, height};
  // Grows the rectangle outwards so that the client area gets the asked size. With 8-pixel
  // borders, a width of 800 becomes -8 to 808, hence the subtraction below, giving 816.
  AdjustWindowRectEx(&windowRect, style, FALSE, exStyle);

  // windowProc already receives messages during this call, before appWindow is assigned.
  appWindow = CreateWindowExA(exStyle, className, title, style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                              windowRect.right - windowRect.left, windowRect.bottom - windowRect.top,
                              nullptr, nullptr, appInstance, nullptr);
  if (appWindow == nullptr) return WindowFailure::Window;

  // Only the first call's bits count: opened with 16 and later with 32, the window still asks for
  // 16.
  if (!pixelFormatCompleted) completePixelFormatRequest(bits);

  deviceContext = GetDC(appWindow);
  if (deviceContext == nullptr) return WindowFailure::DeviceContext;

  const int pixelFormat = ChoosePixelFormat(deviceContext, &pixelFormatRequest);
  if (pixelFormat == 0) return WindowFailure::PixelFormatNotFound;
  // A window's pixel format can be set only once, and the rendering context must be created after
  // it.
  if (!SetPixelFormat(deviceContext, pixelFormat, &pixelFormatRequest)) return WindowFailure::PixelFormatNotSet;

  renderingContext = wglCreateContext(deviceContext);
  if (renderingContext == nullptr) return WindowFailure::RenderingContext;
  if (!wglMakeCurrent(deviceContext, renderingContext)) return WindowFailure::MakeCurrent;
  // Must follow wglMakeCurrent, since wglGetProcAddress finds nothing without a current context.
  offerOffscreenFramebuffer(wglCall);  // where a saved picture is drawn again while resized

  ShowWindow(appWindow, SW_SHOW);
  DragAcceptFiles(appWindow, TRUE);  // a drawing file dropped on the window is opened
  SetForegroundWindow(appWindow);
  SetFocus(appWindow);
  return WindowFailure::None;
}

// A client rectangle starts at 0, 0, so its right and bottom are the size. Both are 0 for a
// minimised window or a failed read.
void shellClientSize(int32_t& width, int32_t& height) {
  RECT client = {0, 0, 0, 0};
  GetClientRect(appWindow, &client);
  width = client.right;
  height = client.bottom;
}

// ShowCursor keeps a count, so two hides need two shows before the pointer returns.
void shellShowPointer(bool shown) { ShowCursor(shown ? TRUE : FALSE); }

// Back to the mode stored in the system's settings.
void shellRestoreDisplayMode() { ChangeDisplaySettingsA(nullptr, 0); }

bool shellHasRenderingContext() { return renderingContext != nullptr; }
bool shellReleaseCurrentContext() { return wglMakeCurrent(nullptr, nullptr) != FALSE; }

// The handle is cleared even when deletion fails, so shellHasRenderingContext then answers false.
bool shellDeleteRenderingContext() {
  forgetOffscreenFramebuffer();
  const bool deleted = wglDeleteContext(renderingContext) != FALSE;
  renderingContext = nullptr;
  return deleted;
}

bool shellHasDeviceContext() { return deviceContext != nullptr; }

// Needs appWindow still set, so it comes before shellDestroyWindow.
bool shellReleaseDeviceContext() {
  const bool released = ReleaseDC(appWindow, deviceContext) != 0;
  deviceContext = nullptr;
  return released;
}

bool shellHasWindow() { return appWindow != nullptr; }

bool shellDestroyWindow() {
  const bool destroyed = DestroyWindow(appWindow) != FALSE;
  appWindow = nullptr;
  return destroyed;
}

// Fails while a window of the class exists, so the window goes first.
bool shellUnregisterClass() {
  if (UnregisterClassA(className, appInstance)) return true;
  appInstance = nullptr;
  return false;
}

void shellPresent() { SwapBuffers(deviceContext); }
