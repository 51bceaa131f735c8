// A display the program is the only client of: an X server whose last client leaves resets itself
// (Xvfb without -noreset, a bare X server without a desktop) and drops the connections being made
// meanwhile. The program must stay a client from the start-up question to its window, or a start
// under load finds no display (measured before: 3 of 68 starts failed with "Chyba pri registracii
// triedy okna."). The scenario's own server is started here, without the harness's connection.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/e2e/scenario.h"

// After the scenario's headers: X's macros would rename their words.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace e2e {
namespace {

// Every folder of a path, as mkdir -p makes them.
bool makeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

class LoneDisplay : public Scenario {
 protected:
  void TearDown() override {
    if (program > 0) {
      kill(-program, SIGKILL);  // the program and its box's process, in a group of their own
      waitpid(program, nullptr, 0);
    }
    if (server > 0) {
      kill(server, SIGTERM);
      waitpid(server, nullptr, 0);
    }
    Scenario::TearDown();
  }

  // Xvfb on a free display it names itself, resetting when its last client leaves.
  bool startServer() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    server = fork();
    if (server == 0) {
      dup2(fds[1], 3);
      const int log = open((session->workDir() + "/xvfb.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (log >= 0) {
        dup2(log, 1);
        dup2(log, 2);
      }
      execl(E2E_XVFB, "Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd ready = {fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&ready, 1, 30000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    displayName = ":" + number;
    return server > 0 && !number.empty();
  }

  void startProgram() {
    const ProgramFolder built = builtProgram();
    program = fork();
    if (program == 0) {
      setpgid(0, 0);
      const int log = open((session->workDir() + "/program.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (log >= 0) {
        dup2(log, 1);
        dup2(log, 2);
      }
      if (chdir(built.dir.c_str()) != 0) _exit(127);
      setenv("DISPLAY", displayName.c_str(), 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      execl((built.dir + "/" + built.exeName).c_str(), built.exeName.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    setpgid(program, program);
  }

  // The top-level window of that title, looked up on a connection of its own that is closed at
  // once, so the scenario is a client only for a moment each time.
  Window windowTitled(const char* title, Display* keep = nullptr) const {
    Display* d = keep != nullptr ? keep : XOpenDisplay(displayName.c_str());
    if (d == nullptr) return 0;
    const Atom name = XInternAtom(d, "_NET_WM_NAME", False), utf8 = XInternAtom(d, "UTF8_STRING", False);
    Window root = 0, parent = 0, found = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count) != 0) {
      for (unsigned i = 0; i < count && found == 0; ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* value = nullptr;
        if (XGetWindowProperty(d, children[i], name, 0, 256, False, utf8, &type, &format, &items, &left, &value) ==
                Success &&
            value != nullptr) {
          if (std::string(reinterpret_cast<char*>(value), items) == title) found = children[i];
          XFree(value);
        }
      }
      if (children != nullptr) XFree(children);
    }
    if (keep == nullptr) XCloseDisplay(d);
    return found;
  }

  pid_t server = -1, program = -1;
  std::string displayName;
};

TEST_F(LoneDisplay, TheServerKeepsItsStateFromTheQuestionToTheWindow) {
  if (testingExe()) GTEST_SKIP() << "Wine's own processes stay clients of the display";
  ASSERT_TRUE(makeFolders(session->workDir()));
  ASSERT_TRUE(startServer()) << "Xvfb did not start";
  startProgram();
  ASSERT_TRUE(waitUntil([&] { return windowTitled(questionCaption) != 0; }, startupTimeout)) << "no start-up question";

  // A mark on the root window, which a reset of the server wipes; then No, typed into the question,
  // and this connection gone: from here on the program alone keeps the server as it is.
  Display* d = XOpenDisplay(displayName.c_str());
  ASSERT_NE(d, nullptr);
  const Atom mark = XInternAtom(d, "SPLINORA_SCENARIO_MARK", False);
  const unsigned char kept[] = "kept";
  XChangeProperty(d, DefaultRootWindow(d), mark, XA_STRING, 8, PropModeReplace, kept, 4);
  XSetInputFocus(d, windowTitled(questionCaption, d), RevertToPointerRoot, CurrentTime);
  XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_n), True, CurrentTime);
  XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_n), False, CurrentTime);
  XSync(d, False);
  XCloseDisplay(d);

  bool failed = false;
  ASSERT_TRUE(waitUntil(
      [&] {
        failed = windowTitled(errorCaption) != 0;
        return failed || windowTitled(windowTitle) != 0;
      },
      startupTimeout))
      << "neither the window nor a failure came";
  EXPECT_FALSE(failed) << "the start failed: " << session->workDir() << "/program.log says why";

  d = XOpenDisplay(displayName.c_str());
  ASSERT_NE(d, nullptr);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, left = 0;
  unsigned char* value = nullptr;
  // An atom that no longer exists was wiped with the rest by a reset.
  const Atom still = XInternAtom(d, "SPLINORA_SCENARIO_MARK", True);
  std::string found;
  if (still != None && XGetWindowProperty(d, DefaultRootWindow(d), still, 0, 16, False, XA_STRING, &type, &format,
                                          &items, &left, &value) == Success &&
      value != nullptr) {
    found.assign(reinterpret_cast<char*>(value), items);
    XFree(value);
  }
  XCloseDisplay(d);
  EXPECT_EQ(found, "kept") << "the server reset between the question and the window: the program was no client";
}

}  // namespace
}  // namespace e2e
