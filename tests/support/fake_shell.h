// A scripted shell: tests choose what each hook answers, queue the events the main loop takes,
// and read back the hooks called, in order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/shell.h"

namespace fakeShell {

// A queued event: handled (its action runs as the window procedure would) or the quit message,
// carrying the code the exit would return.
struct Event {
  ShellEvent kind;
  int code;
  std::function<void()> action;
};

struct Script {
  bool registers = true;
  int32_t displayChangeResult = displayChange::Successful;
  WindowFailure openFailure = WindowFailure::None;  // the step that fails; None: all succeed
  int32_t clientWidth = 800;
  int32_t clientHeight = 600;
  bool releasesCurrentContext = true;
  bool deletesContext = true;
  bool releasesDeviceContext = true;
  bool destroysWindow = true;
  bool unregisters = true;
  int failOpeningOnCall = 0;  // with openFailure: fail only the n-th opening (1-based); 0 = every one
};

void reset();  // a shell where everything succeeds, no handles, no events, empty log
Script& script();
void queue(Event event);
void queueHandled(std::function<void()> action = {}, int code = 0);
void queueQuit(int code = 0);
// Runs the action inside the next present that has none yet, as a browser delivers input while the
// page waits for its next frame.
void duringPresent(std::function<void()> action);

// Every hook called, by name ("register", "changeMode", "open", "clientSize", "hidePointer",
// "showPointer", "restoreMode", "releaseCurrent", "deleteContext", "releaseDC", "destroyWindow",
// "unregister", "present"), and the open calls' arguments.
const std::vector<std::string>& calls();
std::string describeCalls();
int count(const std::string& name);
bool lastOpenWasFullscreen();
bool windowOpen();  // a window exists now
int pointerShowCount();  // shows minus hides, as the system counts them

}  // namespace fakeShell
