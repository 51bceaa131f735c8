// The window's life over the shell interface: each step in its order, each failure told once.
#include "app/lifecycle.h"

#include "app/scene.h"
#include "app/shell.h"
#include "editor/curve.h"
#include "overlay/font.h"
#include "overlay/frame_timer.h"
#include "system/platform.h"

bool fullscreen = true;
bool active = true;

namespace {

constexpr const char* errorCaption = "ERROR";
constexpr const char* displayModeCaption = "Chyba pri inicializacii grafickeho rezimu";

void showError(const char* text, unsigned icon) {
  platformMessageBox(MessageBoxOwner::None, text, errorCaption, mb::Ok | icon);
}

// Releases what was built so far, then says why the creation stopped.
bool failCreation(const char* text) {
  destroyAppWindow();
  showError(text, mb::IconExclamation);
  return false;
}

const char* displayChangeReason(int32_t result) {
  switch (result) {
    case displayChange::Restart:
      return "The computer must be restarted in order for the graphics mode to work.";
    case displayChange::BadFlags:
      return "An invalid set of flags was passed in.";
    case displayChange::Failed:
      return "The display driver failed the specified graphics mode.";
    case displayChange::BadMode:
      return "The graphics mode is not supported.";
    default:
      return nullptr;  // "not updated" and any newer code have no message of their own
  }
}

const char* windowFailureText(WindowFailure failure) {
  switch (failure) {
    case WindowFailure::Window:
      return "Chyba pri tvorbe okna.";
    case WindowFailure::DeviceContext:
      return "Nejde vytvorit GL Device Context.";
    case WindowFailure::PixelFormatNotFound:
      return "Nejde n\xE1" "jst PixelFormat.";
    case WindowFailure::PixelFormatNotSet:
      return "Nejde nastavit PixelFormat.";
    case WindowFailure::RenderingContext:
      return "Nejde vytvorit GL Rendering Context.";
    case WindowFailure::MakeCurrent:
    case WindowFailure::None:
      break;
  }
  return "Nejde aktivovat GL Rendering Context.";
}

// After a refused mode: the reason, then the offer to go on in a window. False when declined.
bool fallBackToWindow(int32_t result) {
  if (const char* reason = displayChangeReason(result))
    platformMessageBox(MessageBoxOwner::None, reason, displayModeCaption, mb::Ok | mb::IconStop);
  if (platformMessageBox(MessageBoxOwner::None,
                         "Chyba pri inicializacii grafickeho rezimu. Chcete pokracovat v okne?", "Chyba",
                         mb::YesNo | mb::IconExclamation) == mb::IdYes) {
    fullscreen = false;
    return true;
  }
  platformMessageBox(MessageBoxOwner::None, "Program se uzavrie.", errorCaption, mb::Ok | mb::IconStop);
  return false;
}

}  // namespace

bool createAppWindow(const char* title, int32_t width, int32_t height, int32_t bits,
                     bool fullscreenRequested) {
  fullscreen = fullscreenRequested;
  if (!shellRegisterClass()) {
    showError("Chyba pri registracii triedy okna.", mb::IconExclamation);
    return false;
  }
  if (fullscreen) {
    const int32_t result = shellChangeDisplayMode(width, height, bits);
    // Declining leaves only the registered class, which the next creation would register again.
    if (result != displayChange::Successful && !fallBackToWindow(result)) return false;
  }

  const WindowFailure failure = shellOpenWindow(title, width, height, bits, fullscreen);
  if (failure != WindowFailure::None) return failCreation(windowFailureText(failure));

  // A window that fell back from full screen still gets the requested size, not a measured one.
  int32_t sceneWidth = width;
  int32_t sceneHeight = height;
  if (!fullscreenRequested) shellClientSize(sceneWidth, sceneHeight);
  resizeScene(sceneWidth, sceneHeight);

  if (!initScene()) return failCreation("Chyba pri inicializ\xE1" "cii.");

  buildFont();
  shellShowPointer(false);  // the crosshair marks the pointer instead
  timerStart(frameTimer);
  return true;
}

void destroyAppWindow() {
  deleteAllCurves();
  shellShowPointer(true);
  deleteFont();
  if (fullscreen) shellRestoreDisplayMode();

  if (shellHasRenderingContext()) {
    if (!shellReleaseCurrentContext()) showError("DC a RC chyba.", mb::IconInformation);
    if (!shellDeleteRenderingContext()) showError("Chyba: Delete Rendering Context.", mb::IconInformation);
  }
  if (shellHasDeviceContext() && !shellReleaseDeviceContext())
    showError("Chyba: Uvolnenia Device Context.", mb::IconInformation);
  if (shellHasWindow() && !shellDestroyWindow()) showError("Chyba: hWnd.", mb::IconInformation);
  if (!shellUnregisterClass()) showError("Nejde odregistrovat okno.", mb::IconInformation);
}
