// The scripted shell hooks.
#include "tests/support/fake_shell.h"

#include <algorithm>
#include <deque>

namespace {

// Plays the window system for opening, running and closing the program. Hooks that act add their
// name to one log, move the handle flags and answer from the current script, while queued events
// and present actions feed input in. The flags raised by an opening stay up until the matching
// delete, release or destroy hook, so a failed opening leaves its earlier handles for cleanup to
// find.
fakeShell::Script current;
std::deque<fakeShell::Event> events;
std::vector<std::string> log;
bool hasContext = false;
bool hasDeviceContext = false;
bool hasWindow = false;
bool openedFullscreen = false;
int openings = 0;
int pointerCount = 0;
int lastCode = 0;
std::vector<std::function<void()>> presentActions;  // run by the next presents, one each

void note(const char* name) { log.emplace_back(name); }

// Whether the opening step given fails on this call.
bool failsAt(WindowFailure step) {
  // With failOpeningOnCall at 2, the first opening passes this step, the second fails at it and
  // the third passes again.
  if (current.openFailure != step) return false;
  return current.failOpeningOnCall == 0 || current.failOpeningOnCall == openings;
}

}  // namespace

namespace fakeShell {

void reset() {
  current = Script{};
  events.clear();
  log.clear();
  hasContext = hasDeviceContext = hasWindow = false;
  openedFullscreen = false;
  openings = 0;
  pointerCount = 0;
  lastCode = 0;
  presentActions.clear();
  // These two belong to the program, not to this script; without resetting them a switch made in
  // one test would carry into the next.
  fullscreen = true;
  active = true;
}

Script& script() { return current; }
void queue(Event event) { events.push_back(std::move(event)); }
void duringPresent(std::function<void()> action) { presentActions.push_back(std::move(action)); }
void queueHandled(std::function<void()> action, int code) {
  events.push_back({ShellEvent::Handled, code, std::move(action)});
}
void queueQuit(int code) { events.push_back({ShellEvent::Quit, code, {}}); }

const std::vector<std::string>& calls() { return log; }

std::string describeCalls() {
  std::string text;
  // Each name is followed by a space, the last one too, so an expected text must end with one:
  // "register open ".
  for (const std::string& name : log) text += name + " ";
  return text;
}

int count(const std::string& name) { return static_cast<int>(std::count(log.begin(), log.end(), name)); }
bool lastOpenWasFullscreen() { return openedFullscreen; }
bool windowOpen() { return hasWindow; }
int pointerShowCount() { return pointerCount; }

}  // namespace fakeShell

bool shellRegisterClass() {
  note("register");
  return current.registers;
}

int32_t shellChangeDisplayMode(int32_t, int32_t, int32_t) {
  note("changeMode");
  return current.displayChangeResult;
}

WindowFailure shellOpenWindow(const char*, int32_t, int32_t, int32_t, bool fullscreenStyles) {
  note("open");
  // Counted before the first failsAt, which makes the first opening number 1.
  ++openings;
  openedFullscreen = fullscreenStyles;
  if (failsAt(WindowFailure::Window)) return WindowFailure::Window;
  // Each flag goes up only once its step has passed: a DeviceContext failure leaves just the
  // window, a MakeCurrent failure leaves all three handles.
  hasWindow = true;
  if (failsAt(WindowFailure::DeviceContext)) return WindowFailure::DeviceContext;
  hasDeviceContext = true;
  if (failsAt(WindowFailure::PixelFormatNotFound)) return WindowFailure::PixelFormatNotFound;
  if (failsAt(WindowFailure::PixelFormatNotSet)) return WindowFailure::PixelFormatNotSet;
  if (failsAt(WindowFailure::RenderingContext)) return WindowFailure::RenderingContext;
  hasContext = true;
  if (failsAt(WindowFailure::MakeCurrent)) return WindowFailure::MakeCurrent;
  return WindowFailure::None;
}

void shellClientSize(int32_t& width, int32_t& height) {
  note("clientSize");
  width = current.clientWidth;
  height = current.clientHeight;
}

void shellShowPointer(bool shown) {
  note(shown ? "showPointer" : "hidePointer");
  pointerCount += shown ? 1 : -1;
}

void shellRestoreDisplayMode() { note("restoreMode"); }
bool shellHasRenderingContext() { return hasContext; }

bool shellReleaseCurrentContext() {
  note("releaseCurrent");
  return current.releasesCurrentContext;
}

bool shellDeleteRenderingContext() {
  note("deleteContext");
  // The handle is gone even when the script reports failure, so a second cleanup finds nothing to
  // delete.
  hasContext = false;
  return current.deletesContext;
}

bool shellHasDeviceContext() { return hasDeviceContext; }

bool shellReleaseDeviceContext() {
  note("releaseDC");
  hasDeviceContext = false;
  return current.releasesDeviceContext;
}

bool shellHasWindow() { return hasWindow; }

bool shellDestroyWindow() {
  note("destroyWindow");
  hasWindow = false;
  return current.destroysWindow;
}

bool shellUnregisterClass() {
  note("unregister");
  return current.unregisters;
}

ShellEvent shellNextEvent() {
  if (events.empty()) return ShellEvent::QueueEmpty;
  // Taken off the queue before its action runs, so the action may queue further events or reset
  // the shell.
  fakeShell::Event event = std::move(events.front());
  events.pop_front();
  // Handled events set the code too, so shellExitCode() gives that of the last event taken.
  lastCode = event.code;
  if (event.kind == ShellEvent::Handled && event.action) event.action();
  return event.kind;
}

void shellPresent() {
  note("present");
  if (presentActions.empty()) return;
  // Moved out and erased first, because the action may call duringPresent() and grow this vector;
  // what it adds waits for a later present.
  const std::function<void()> action = std::move(presentActions.front());
  presentActions.erase(presentActions.begin());
  // An empty action uses up its present; calling it would throw.
  if (action) action();
}
int shellExitCode() { return lastCode; }
