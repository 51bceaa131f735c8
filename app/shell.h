// The shell interface: what each platform's shell (Win32, SDL, the browser) gives the portable
// lifecycle and main loop. No platform types here; each shell implements it in its own files.
#pragma once

#include <cstdint>

// Shared by the lifecycle, the main loop and each shell's event handling.
extern bool fullscreen;  // true at start; the start-up answer and every F1 switch change it
extern bool active;      // false while the window is minimised: no frames are rendered then

// Results of a display-mode change, with the values the Win32 call gives them.
namespace displayChange {
constexpr int32_t Successful = 0;
constexpr int32_t Restart = 1;
constexpr int32_t Failed = -1;
constexpr int32_t BadMode = -2;
constexpr int32_t NotUpdated = -3;
constexpr int32_t BadFlags = -4;
}  // namespace displayChange

// The step at which opening the window stopped.
enum class WindowFailure {
  None,
  Window,
  DeviceContext,
  PixelFormatNotFound,
  PixelFormatNotSet,
  RenderingContext,
  MakeCurrent
};

// What taking one event from the queue found.
enum class ShellEvent { QueueEmpty, Handled, Quit };

// Window set-up, in the order the lifecycle calls them.
bool shellRegisterClass();
int32_t shellChangeDisplayMode(int32_t width, int32_t height, int32_t bits);  // a displayChange value
// Creates the window of the given client size at the desktop's top-left in the style of the mode,
// with its device context, pixel format and a current rendering context, then shows it in the
// foreground with the focus. Stops at the first failing step; what it built stays for the teardown.
WindowFailure shellOpenWindow(const char* title, int32_t width, int32_t height, int32_t bits,
                              bool fullscreenStyles);
void shellClientSize(int32_t& width, int32_t& height);
void shellShowPointer(bool shown);

// Teardown, in the order the lifecycle calls them. Each release forgets its handle whether or not
// it succeeded, and says whether it did.
void shellRestoreDisplayMode();
bool shellHasRenderingContext();
bool shellReleaseCurrentContext();
bool shellDeleteRenderingContext();
bool shellHasDeviceContext();
bool shellReleaseDeviceContext();
bool shellHasWindow();
bool shellDestroyWindow();
bool shellUnregisterClass();

// The main loop's view of the queue and the screen.
ShellEvent shellNextEvent();  // takes one pending event and handles it
void shellPresent();          // shows the frame rendered into the back buffer
int shellExitCode();          // the code the last event taken carries (a quit carries 0)
