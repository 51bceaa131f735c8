// End-to-end harness: a private Xvfb, a private Wine prefix, splinora.exe under wine64, real X input
// through XTest and pixels read back from the root window.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::milliseconds;

// Bounds for waiting. They are generous on purpose: on a two-core machine the program, llvmpipe and
// Xvfb share the cores, and waiting always ends as soon as the condition holds.
constexpr Millis startupTimeout{60000};
constexpr Millis effectTimeout{20000};

// Polls until the condition holds or the time is up; returns the condition's last value.
bool waitUntil(const std::function<bool()>& condition, Millis timeout);

struct Rgb {
  int r = 0, g = 0, b = 0;
};

bool isWhite(Rgb c);
bool isBlue(Rgb c);
bool isRed(Rgb c);
bool isBlack(Rgb c);

// A copy of a screen rectangle, converted to 8-bit channels whatever the display depth.
struct Snapshot {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<Rgb> pixels;
  bool contains(int x, int y) const { return x >= left && y >= top && x < left + width && y < top + height; }
  Rgb at(int x, int y) const;  // desktop coordinates; black outside the rectangle
  bool writePpm(const std::string& path) const;
};

struct WindowInfo {
  Window id = 0;
  std::string title;
  int x = 0, y = 0;  // desktop position of the X window (for a Wine window: its client area)
  int width = 0, height = 0;
  bool overrideRedirect = false;
};

// The screen a scenario asks for.
struct ScreenMode {
  int width = 1024, height = 768, depth = 24;
};

// Which program a run drives: the Windows exe under Wine, or the Linux program natively.
enum class ProgramKind { WindowsExe, LinuxProgram };

// The program under test, chosen for the whole run by SPLINORA_E2E_PROGRAM ("exe" or "linux").
ProgramKind programUnderTest();
inline bool testingExe() { return programUnderTest() == ProgramKind::WindowsExe; }

// Where the program runs from: the program with data/ beside it, normally its build folder.
struct ProgramFolder {
  std::string dir;
  std::string exeName = "splinora.exe";
  ProgramKind kind = ProgramKind::WindowsExe;
  // The program's arguments. An installed command has an absolute exeName and starts in `dir`,
  // wherever it lives.
  std::vector<std::string> arguments = {};
};

// The folder that holds the built program under test (from the build configuration).
ProgramFolder builtProgram();

// Copies the built exe into a fresh folder under the scenario's work directory, with data/ copied
// too, so a scenario can change data/ without touching the build.
ProgramFolder copyProgram(const std::string& workDir);

bool writeFile(const std::string& path, const std::string& bytes);
bool removeFile(const std::string& path);

// How a program is started: the locale of its environment ("C" gives LANG=C and no LC_ALL), and
// whether it is told of the scenario's display at all.
struct LaunchOptions {
  std::string locale = "C.UTF-8";
  bool withDisplay = true;
  // More variables for the program's environment (under Wine, for the Unix process that runs it).
  std::vector<std::pair<std::string, std::string>> environment = {};
};

// One scenario's world: display, prefix and program. Everything it starts it ends, by id, in stop().
class Session {
 public:
  explicit Session(std::string name);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Xvfb with the given screen, a Wine prefix of its own (a copy of the run's master prefix) and an
  // X connection with keyboard auto-repeat off, so a held key makes exactly one key-down.
  bool startDisplay(ScreenMode mode);
  bool launch(const ProgramFolder& program, const LaunchOptions& options = LaunchOptions{});
  // What the program (or Wine) wrote to its standard output and error go to this file.
  std::string programLog() const;

  const std::string& workDir() const { return workDir_; }
  const std::string& winePrefix() const { return prefix_; }  // the exe's own prefix, made by startDisplay
  pid_t programProcess() const { return program_; }           // the process launch started
  const std::string& lastError() const { return error_; }
  Display* display() const { return display_; }

  // Viewable top-level windows, newest information each call.
  std::vector<WindowInfo> topLevelWindows() const;
  std::vector<std::string> titles() const;
  bool findWindow(const std::string& title, WindowInfo& found) const;
  bool waitForWindow(const std::string& title, WindowInfo& found, Millis timeout = startupTimeout) const;
  bool waitForWindowGone(Window id, Millis timeout = effectTimeout) const;
  bool hasWindow(const std::string& title) const;
  // A window's end as the server tells it, also when a new window takes the same id at once: the
  // watch starts before whatever ends the window, the wait then sees its DestroyNotify.
  void watchForDestroy(Window id) const;
  bool waitForDestroy(Window id, Millis timeout = effectTimeout) const;

  // No window manager runs, so nobody else moves the X focus: the harness gives it, as a window
  // manager would when the user clicks a window, and waits until the server reports it.
  bool focus(Window id, Millis timeout = effectTimeout) const;

  // Real input. A key or button stays down until the condition holds (or the bound passes), so the
  // program's frames see it; then it is released.
  void movePointer(int x, int y) const;
  bool holdKey(const char* keysymName, const std::function<bool()>& effect, Millis timeout = effectTimeout) const;
  bool holdKeys(const std::vector<const char*>& keysymNames, const std::function<bool()>& effect,
                Millis timeout = effectTimeout) const;
  bool holdButton(unsigned button, const std::function<bool()>& effect, Millis timeout = effectTimeout) const;
  void pressKey(const char* keysymName, bool down) const;
  // A key's down stroke and a pointer move sent as one batch, which the server delivers together:
  // the program takes both before it draws again.
  void pressKeyThenMove(const char* keysymName, int x, int y) const;
  void pressButton(unsigned button, bool down) const;

  // Answers a message box: waits for it by caption, gives it a key and waits until it is gone.
  // "space" clicks the focused button, which in a fresh box is the default (Yes or OK); "n" is No and
  // "y" Yes, as the underlined letters. The Linux program's boxes take Return for the space.
  // Return would also choose the default, but on its down stroke: still held when the next box
  // opens, it answers that box too.
  bool answerBox(const std::string& caption, const char* keysymName, Millis timeout = startupTimeout);
  // Asks the window to close as a window manager's close box does (WM_DELETE_WINDOW).
  void requestClose(Window id) const;
  // Resizes a top-level window as a window manager does when the user drags its border
  // (XResizeWindow), and waits until the server reports the new size.
  bool resizeWindow(Window id, int width, int height, Millis timeout = effectTimeout) const;

  // The display's modes through RandR: a further mode for its output to offer (Xvfb offers only
  // its screen's size, and switches to an added mode), and the size its output runs at now.
  bool offerDisplayMode(int width, int height) const;
  bool outputSize(int& width, int& height) const;

  Snapshot capture(int left, int top, int width, int height) const;
  Snapshot captureScreen() const;
  ScreenMode mode() const { return mode_; }

  // Program exit: true and the code once wine64 has exited, false while it runs past the bound.
  bool waitForExit(int& exitCode, Millis timeout = effectTimeout);
  bool running();

  // Resident memory (VmRSS) of the process that runs the program, in KiB; false when none runs.
  bool residentMemoryKib(long& kib) const;

  // Saves a screenshot and the window list under the work directory; used when a scenario fails.
  void saveEvidence(const std::string& label) const;

  void stop();

 private:
  std::string name_;
  std::string workDir_;
  std::string prefix_;
  std::string error_;
  ScreenMode mode_;
  pid_t xvfb_ = -1;
  pid_t program_ = -1;
  std::string exeName_;
  ProgramKind kind_ = ProgramKind::WindowsExe;
  bool programExited_ = false;
  int exitCode_ = -1;
  int displayNumber_ = -1;
  Display* display_ = nullptr;
};

// Looks for the crosshair: a horizontal and a vertical white line crossing near the expected centre
// (desktop pixel coordinates, pixel centres at whole numbers), with arms of the given pixel lengths.
struct CrosshairCheck {
  bool found = false;
  int centreX = 0, centreY = 0;
  int horizontalLength = 0, verticalLength = 0;
  std::string describe() const;
};
CrosshairCheck findCrosshair(const Snapshot& shot, double expectedX, double expectedY, double armX, double armY);

}  // namespace e2e
