// End-to-end harness: processes (Xvfb, wine64, wineserver), the shared Wine prefix, X queries and
// XTest input. Every process is started with fork/exec and ended by its own id or its prefix.
#include "tests/e2e/harness.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#ifndef SPLINORA_EXE_PATH
#error "SPLINORA_EXE_PATH must name the built splinora.exe"
#endif
#ifndef E2E_WORK_ROOT
#error "E2E_WORK_ROOT must name a writable folder in the build tree"
#endif
#ifndef E2E_WINE64
#error "E2E_WINE64 must name the wine64 loader"
#endif
#ifndef E2E_WINESERVER
#error "E2E_WINESERVER must name the wineserver of that Wine"
#endif
#ifndef E2E_XVFB
#error "E2E_XVFB must name Xvfb"
#endif

namespace e2e {
namespace {

// Runs the built program on a private X server and lets a test drive and watch it as a user would.
// A Session first starts Xvfb and opens its own connection to it and, for the Windows program,
// clones a ready Wine prefix; launch comes after that and records the process id, name and kind
// that later calls rely on. Input goes in through XTest, while windows and pixels come back
// through X queries. Effects arrive some time after their cause, so waits poll through waitUntil.
// The end runs backwards: program, Wine prefix, X connection, X server.
constexpr Millis pollInterval{5};

// Windows come and go between XQueryTree and the property reads; such errors are expected.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

using Environment = std::vector<std::pair<std::string, std::string>>;

// Child side of every spawn: own process group, quiet output into a log, extra environment.
[[noreturn]] void execChild(const std::vector<std::string>& argv, const Environment& env, const std::string& dir,
                            const std::string& log) {
  // A group of its own lets kill(-pid) reach the helpers the child starts that stay in the group,
  // without touching the test process.
  setpgid(0, 0);
  // _exit rather than exit: the forked child holds copies of the parent's stdio buffers and exit
  // handlers, which must not run twice.
  if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
  int devNull = open("/dev/null", O_RDONLY);
  if (devNull >= 0) dup2(devNull, 0);
  // Append mode lets several commands share one log, as the two steps that make the Wine prefix
  // do. Without a log name the output is dropped.
  int out = log.empty() ? open("/dev/null", O_WRONLY) : open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (out >= 0) {
    dup2(out, 1);
    dup2(out, 2);
  }
  // Pairs are applied in order, so a later pair for the same name wins; launch relies on this by
  // adding the test's own settings last.
  for (const auto& [key, value] : env) {
    if (value.empty()) {
      unsetenv(key.c_str());  // an empty value takes the variable away
    } else {
      setenv(key.c_str(), value.c_str(), 1);
    }
  }
  std::vector<char*> args;
  // execv wants char* but does not write through it. The pointers lead into argv, which must
  // therefore stay unchanged until the exec.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // No PATH search is made, so the first argument must be a path, and a relative one counts from
  // dir because of the chdir above. execv returns only when it fails, which the parent sees as
  // exit code 127.
  execv(args[0], args.data());
  _exit(127);
}

// Returns the child's id, or a negative value when fork fails. A program that cannot be executed
// still yields an id and shows up later as exit code 127. The caller has to reap the child.
pid_t spawn(const std::vector<std::string>& argv, const Environment& env, const std::string& dir,
            const std::string& log) {
  pid_t pid = fork();
  if (pid == 0) execChild(argv, env, dir, log);
  if (pid > 0) setpgid(pid, pid);  // both sides set it, so the group exists before either goes on
  return pid;
}

// Waits for a child with a bound; a child still running at the bound is killed with its group.
bool waitChild(pid_t pid, int& status, Millis timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // WNOHANG gives 0 while the child runs, so the loop can watch the deadline; status is filled
    // in only when the id comes back.
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return true;
    // An interrupted call is tried again; another error, such as no such child, cannot get better
    // by waiting.
    if (r < 0 && errno != EINTR) return false;
    if (Clock::now() >= deadline) {
      // SIGKILL cannot be caught, so the blocking waitpid that follows comes to an end, and it
      // leaves no zombie behind.
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(pollInterval);
  }
}

// True only for a normal exit with code 0 inside the time limit. A failed fork, a signal, a
// timeout and a non-zero code all give false.
bool run(const std::vector<std::string>& argv, const Environment& env, Millis timeout, const std::string& log = "") {
  pid_t pid = spawn(argv, env, "", log);
  if (pid < 0) return false;
  int status = 0;
  return waitChild(pid, status, timeout) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// stat follows links, so a link whose target is missing counts as absent.
bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Creates each level in turn: "/a/b" makes "/a/" and then "/a/b/".
bool makeDirs(const std::string& path) {
  std::string partial;
  std::stringstream parts(path);
  std::string part;
  while (std::getline(parts, part, '/')) {
    partial += part + "/";
    // A leading or doubled slash gives an empty part; its slash is already in partial, and there
    // is nothing to create.
    if (part.empty()) continue;
    // EEXIST counts as success, which also covers parallel scenarios creating the same parent
    // folder at the same moment.
    if (mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// rm -rf succeeds for a path that does not exist, so callers need no check beforehand.
bool removeTree(const std::string& path) { return run({"/bin/rm", "-rf", path}, {}, Millis{120000}); }

std::string folderOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Makes a single path component: "exe.Editing/Drag" becomes "exe_Editing_Drag". Different names
// can end up the same. The cast is needed because isalnum is undefined for negative char values.
std::string sanitise(const std::string& name) {
  std::string out;
  for (char c : name) out += (isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
  return out;
}

// The locale a program runs under: LANG as given, and LC_ALL the same unless the locale is the
// plain "C" one, which is given through LANG alone, as a bare system has it.
void addLocale(Environment& env, const std::string& locale) {
  env.push_back({"LANG", locale});
  // The empty value makes execChild unset an LC_ALL inherited from the test's environment, which
  // would otherwise override LANG.
  env.push_back({"LC_ALL", locale == "C" ? "" : locale});
}

Environment wineEnvironment(const std::string& prefix, int displayNumber, const std::string& locale = "C.UTF-8") {
  Environment env = {{"WINEPREFIX", prefix},
                     {"WINEDEBUG", "-all"},
                     // No Mono or Gecko: nothing here needs them, and their installers would ask.
                     {"WINEDLLOVERRIDES", "mscoree,mshtml="}};
  addLocale(env, locale);
  if (displayNumber >= 0) env.push_back({"DISPLAY", ":" + std::to_string(displayNumber)});
  return env;
}

const std::string& masterPrefix() {
  static const std::string path = std::string(E2E_WORK_ROOT) + "/e2e-wineprefix";
  return path;
}

// The master prefix is made once per build tree; parallel scenarios serialise on a lock file, and a
// marker written last tells a complete prefix from one whose creation was interrupted.
bool ensureMasterPrefix(int displayNumber, std::string& error) {
  const std::string marker = masterPrefix() + "/.splinora-e2e-ready";
  // The common case takes no lock; this works because the marker appears only after the prefix is
  // complete.
  if (exists(marker)) return true;
  makeDirs(E2E_WORK_ROOT);
  // The lock lies beside the prefix, not in it, so removing a half-made prefix leaves the lock
  // file in place.
  const std::string lockPath = masterPrefix() + ".lock";
  // A flock belongs to the open file, so a Wine process that inherited the descriptor could keep
  // the lock held after this process died; close-on-exec prevents that.
  int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lock < 0 || flock(lock, LOCK_EX) != 0) {
    error = "cannot lock " + lockPath;
    if (lock >= 0) close(lock);
    return false;
  }
  // Looks again under the lock: another scenario may have finished the prefix while this one
  // waited.
  bool ok = exists(marker);
  if (!ok) {
    // Without the marker, whatever is there comes from an interrupted creation and is started
    // afresh.
    removeTree(masterPrefix());
    const Environment env = wineEnvironment(masterPrefix(), displayNumber);
    const std::string log = std::string(E2E_WORK_ROOT) + "/e2e-wineprefix.log";
    ok = run({E2E_WINE64, "wineboot", "-i"}, env, Millis{240000}, log);
    // The registry reaches the disk when the prefix's server ends; wait for that before copying.
    ok = run({E2E_WINESERVER, "-w"}, env, Millis{120000}, log) && ok;
    // The wait above stands before "&& ok" so that it runs even after a failed wineboot; the
    // marker is written only when both succeeded.
    if (ok) ok = writeFile(marker, "ready\n");
    if (!ok) error = "creating the Wine prefix failed; see " + log;
  }
  flock(lock, LOCK_UN);
  close(lock);
  return ok;
}

// A scenario's own prefix, so each has its own wineserver. The read-only Windows folder is linked
// rather than copied (it is most of the prefix's 700 MB); the registry and user folders are copied.
bool copyPrefix(const std::string& to, std::string& error) {
  removeTree(to);
  if (!makeDirs(to + "/drive_c")) {
    error = "cannot create " + to;
    return false;
  }
  std::vector<std::string> top, drive;
  // One loop fills two lists: the prefix's top entries and the entries of its drive_c.
  for (auto [dir, list] : {std::pair{masterPrefix(), &top}, std::pair{masterPrefix() + "/drive_c", &drive}}) {
    DIR* d = opendir(dir.c_str());
    if (!d) {
      error = "cannot read " + dir;
      return false;
    }
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      // drive_c is left out because its entries are copied one by one below; the marker describes
      // the master prefix alone.
      if (n != "." && n != ".." && n != "drive_c" && n != ".splinora-e2e-ready") list->push_back(n);
    }
    closedir(d);
  }
  for (const auto& n : top)
    if (!run({"/bin/cp", "-a", masterPrefix() + "/" + n, to + "/"}, {}, Millis{60000})) {
      error = "cannot copy " + n;
      return false;
    }
  for (const auto& n : drive) {
    // With -l, cp makes hard links, which need both prefixes on one file system; both lie under
    // E2E_WORK_ROOT. A linked file shares its data with the master, so writing into it in place
    // would change it for every scenario, while deleting it here only drops one link.
    const std::string how = n == "windows" ? "-al" : "-a";
    if (!run({"/bin/cp", how, masterPrefix() + "/drive_c/" + n, to + "/drive_c/"}, {}, Millis{60000})) {
      error = "cannot copy drive_c/" + n;
      return false;
    }
  }
  return true;
}

// Gives 0 when the name is unknown or no key carries the symbol. Keycodes name physical keys, so
// "k" and "K" give the same one and Shift must be pressed separately.
KeyCode keycodeOf(Display* display, const char* keysymName) {
  KeySym sym = XStringToKeysym(keysymName);
  return sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
}

// The first word of a process's command line without its folder; Wine's processes show a Windows
// path there, so both separators count.
std::string commandName(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  std::string first;
  // The arguments in cmdline are separated by NUL bytes, so reading up to the first one gives
  // argv[0]. A process that has gone gives an empty string.
  std::getline(in, first, '\0');
  const auto slash = first.find_last_of("/\\");
  return slash == std::string::npos ? first : first.substr(slash + 1);
}

// The process group from /proc/<pid>/stat; the command in parentheses may itself hold spaces.
pid_t processGroup(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  // Searching from the end copes with parentheses in the command: "12 (a) b) S 1 12" leaves " S 1
  // 12", which reads as state S, parent 1, group 12.
  const auto close = line.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(line.substr(close + 1));
  std::string state;
  long parent = 0, group = -1;
  rest >> state >> parent >> group;
  // A short or missing line gives -1, which cannot equal the id of a started program.
  return rest ? static_cast<pid_t>(group) : -1;
}

bool residentKib(pid_t pid, long& kib) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, 6, "VmRSS:") == 0) {
      // For "VmRSS:    5120 kB" strtol starts after the colon, skips the blanks and stops at the
      // unit, giving 5120.
      kib = std::strtol(line.c_str() + 6, nullptr, 10);
      return true;
    }
  return false;  // gone, or a zombie, which has no memory left
}

// The sizes are compared first because std::equal reads as many characters from b as a has.
bool sameNameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

int channel(unsigned long pixel, unsigned long mask) {
  // A mask of 0 has no set bit, so the search for the lowest one below would not end.
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  unsigned long max = mask >> shift;
  // Scales a channel of whatever width to 0..255. With mask 0xF800 the shift is 11 and max is 31,
  // so a field of 31 gives 255 and one of 16 gives 4080 / 31 = 131.
  return static_cast<int>(((pixel & mask) >> shift) * 255 / max);
}

}  // namespace

// The condition runs at least once even with a zero timeout, which answerBox uses for a single
// look. It may run many times, so it must bear repetition, and its own running time is not cut
// short.
bool waitUntil(const std::function<bool()>& condition, Millis timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    // A last look catches an effect that arrived during the final sleep, or while a busy machine
    // held this thread up past the deadline.
    if (Clock::now() >= deadline) return condition();
    std::this_thread::sleep_for(pollInterval);
  }
}

// The colour tests take ranges, and these do not meet: a mid grey of 128 is neither white, blue,
// red nor black.
bool isWhite(Rgb c) { return c.r >= 230 && c.g >= 230 && c.b >= 230; }
bool isBlue(Rgb c) { return c.r <= 40 && c.g <= 40 && c.b >= 200; }
bool isRed(Rgb c) { return c.r >= 200 && c.g <= 40 && c.b <= 40; }
bool isBlack(Rgb c) { return c.r <= 16 && c.g <= 16 && c.b <= 16; }

Rgb Snapshot::at(int x, int y) const {
  // Places outside the picture give a value-initialised Rgb instead of a read beyond the pixels,
  // so callers may probe across an edge.
  if (!contains(x, y)) return {};
  // x and y are screen positions and the rows lie one after another. With left 100, top 50 and
  // width 200, the point (103, 52) is pixel 2 * 200 + 3 = 403.
  return pixels[static_cast<size_t>((y - top) * width + (x - left))];
}

bool Snapshot::writePpm(const std::string& path) const {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  // Binary PPM: a short text header, then three bytes per pixel from the top row down, with no
  // padding between rows.
  out << "P6\n" << width << " " << height << "\n255\n";
  for (const Rgb& p : pixels) {
    const char bytes[3] = {static_cast<char>(p.r), static_cast<char>(p.g), static_cast<char>(p.b)};
    out.write(bytes, 3);
  }
  return static_cast<bool>(out);
}

bool writeFile(const std::string& path, const std::string& bytes) {
  // A file that cannot be opened puts the stream in a failed state, so the write does nothing and
  // the result is false. The folder must already exist.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool removeFile(const std::string& path) { return unlink(path.c_str()) == 0; }

ProgramKind programUnderTest() {
  const char* chosen = std::getenv("SPLINORA_E2E_PROGRAM");
  // Only the exact value "linux" selects the Linux program; unset or different text means the exe.
  // The variable is read at each call, so it must not change during a session, whose constructor
  // and startDisplay both ask.
  return chosen != nullptr && std::string(chosen) == "linux" ? ProgramKind::LinuxProgram : ProgramKind::WindowsExe;
}

ProgramFolder builtProgram() {
  const bool exe = programUnderTest() == ProgramKind::WindowsExe;
  const std::string path = exe ? SPLINORA_EXE_PATH : SPLINORA_LINUX_PROGRAM_PATH;
  ProgramFolder folder;
  folder.dir = folderOf(path);
  // For a path without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path
  // becomes the name.
  folder.exeName = path.substr(path.rfind('/') + 1);
  folder.kind = exe ? ProgramKind::WindowsExe : ProgramKind::LinuxProgram;
  return folder;
}

// Gives a test a program folder whose files it can change without touching the build. Failed
// copies are not reported here; a missing program surfaces as launch's "no program at" error. If
// workDir is a session's folder, call this after startDisplay, which empties that folder.
ProgramFolder copyProgram(const std::string& workDir) {
  const ProgramFolder built = builtProgram();
  ProgramFolder copy;
  copy.dir = workDir + "/program";
  copy.exeName = built.exeName;
  copy.kind = built.kind;
  removeTree(copy.dir);
  makeDirs(copy.dir);
  run({"/bin/cp", "-a", built.dir + "/" + built.exeName, copy.dir + "/"}, {}, Millis{60000});
  if (exists(built.dir + "/data")) run({"/bin/cp", "-a", built.dir + "/data", copy.dir + "/"}, {}, Millis{60000});
  // Makes sure a data folder exists even when the build has none; an existing one is left as it
  // is.
  makeDirs(copy.dir + "/data");
  return copy;
}

// ctest may run a scenario against both programs at once, so each program has its own folder.
Session::Session(std::string name)
    : name_(sanitise((programUnderTest() == ProgramKind::WindowsExe ? "exe." : "linux.") + name)) {
  // Only the paths are worked out here; nothing is created on disk before startDisplay.
  workDir_ = std::string(E2E_WORK_ROOT) + "/e2e-runs/" + name_;
  prefix_ = workDir_ + "/prefix";
}

// stop resets every id and pointer it has dealt with, so an explicit stop before this one does no
// harm.
Session::~Session() { stop(); }

// A false return can leave Xvfb running or the connection open; these stay recorded in the
// members, and stop cleans them up.
bool Session::startDisplay(ScreenMode mode) {
  mode_ = mode;
  removeTree(workDir_);
  if (!makeDirs(workDir_)) {
    error_ = "cannot create " + workDir_;
    return false;
  }
  // Xvfb picks a free display number itself and writes it to the pipe: no guessing, no races.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error_ = "pipe failed";
    return false;
  }
  const std::string screen = std::to_string(mode.width) + "x" + std::to_string(mode.height) + "x" +
                             std::to_string(mode.depth);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 3);  // dup2 clears close-on-exec on the copy
    execChild({E2E_XVFB, "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, {}, "",
              workDir_ + "/xvfb.log");
  }
  // The parent has to close its copy of the write end, or the read below would not see end of file
  // when Xvfb dies early.
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    error_ = "fork failed";
    return false;
  }
  setpgid(pid, pid);
  xvfb_ = pid;
  std::string number;
  const auto deadline = Clock::now() + startupTimeout;
  // The number may arrive in pieces, so it counts as complete only at its newline. Polling for 100
  // ms at a time keeps the deadline in force.
  while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 100) > 0) {
      char buf[16];
      ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, static_cast<size_t>(n));
    }
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    error_ = "Xvfb gave no display number; see " + workDir_ + "/xvfb.log";
    return false;
  }
  displayNumber_ = std::atoi(number.c_str());
  // Xlib's default handler ends the whole process on a protocol error. The handler is
  // process-wide, not tied to this display.
  XSetErrorHandler(ignoreXError);
  const std::string name = ":" + std::to_string(displayNumber_);
  display_ = XOpenDisplay(name.c_str());
  if (!display_) {
    error_ = "cannot open display " + name;
    return false;
  }
  int eventBase, errorBase, major, minor;
  if (!XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor)) {
    error_ = "Xvfb has no XTEST";
    return false;
  }
  // One key-down per held key: auto-repeat would turn a long hold into several presses.
  XKeyboardControl control;
  control.auto_repeat_mode = AutoRepeatModeOff;
  XChangeKeyboardControl(display_, KBAutoRepeatMode, &control);
  XSync(display_, False);

  // With no prefix folder on disk, stop also skips its Wine part.
  if (programUnderTest() == ProgramKind::LinuxProgram) return true;  // no Wine needed
  // This comes after Xvfb is up because creating the master prefix runs wineboot on this display.
  if (!ensureMasterPrefix(displayNumber_, error_)) return false;
  return copyPrefix(prefix_, error_);
}

// True means only that the process was forked. A program that fails to execute is seen later, by
// running or waitForExit, as exit code 127.
bool Session::launch(const ProgramFolder& program, const LaunchOptions& options) {
  // An installed program is named by its absolute path and started as it is from the folder given.
  const bool installed = !program.exeName.empty() && program.exeName[0] == '/';
  const std::string path = installed ? program.exeName : program.dir + "/" + program.exeName;
  if (!exists(path)) {
    const char* preset = program.kind == ProgramKind::LinuxProgram ? "linux" : "windows";
    error_ = "no program at " + path + " (build it: cmake --preset " + preset + " && cmake --build --preset " +
             preset + ")";
    return false;
  }
  exeName_ = program.exeName;
  // Must be set before programLog is called below, which picks the log's name by kind; answerBox
  // depends on it too.
  kind_ = program.kind;
  if (program.kind == ProgramKind::LinuxProgram) {
    Environment env;
    if (options.withDisplay) {
      env.push_back({"DISPLAY", ":" + std::to_string(displayNumber_)});
    } else {
      env.push_back({"DISPLAY", ""});
    }
    env.push_back({"WAYLAND_DISPLAY", ""});  // never the desktop the tests were started from
    addLocale(env, options.locale);
    // Added last so that a test's settings override those above; an empty value removes a
    // variable.
    env.insert(env.end(), options.environment.begin(), options.environment.end());
    // The "./" is needed because execv does not search for the name; it counts from program.dir,
    // which the child enters first.
    std::vector<std::string> argv{installed ? path : "./" + program.exeName};
    argv.insert(argv.end(), program.arguments.begin(), program.arguments.end());
    program_ = spawn(argv, env, program.dir, programLog());
  } else {
    std::vector<std::string> argv{E2E_WINE64, program.exeName};
    argv.insert(argv.end(), program.arguments.begin(), program.arguments.end());
    Environment env = wineEnvironment(prefix_, options.withDisplay ? displayNumber_ : -1, options.locale);
    env.insert(env.end(), options.environment.begin(), options.environment.end());
    program_ = spawn(argv, env, program.dir, programLog());
  }
  // Allows another launch in the same session. The previous program should have ended by then,
  // since its id has just been replaced.
  programExited_ = false;
  if (program_ < 0) error_ = "cannot start " + program.exeName;
  return program_ > 0;
}

// XQueryTree lists children from the bottom of the stacking order to the top, and the result keeps
// that order.
std::vector<WindowInfo> Session::topLevelWindows() const {
  std::vector<WindowInfo> found;
  if (!display_) return found;
  Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display_, root, &root, &parent, &children, &count)) return found;
  const Atom netName = XInternAtom(display_, "_NET_WM_NAME", False);
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    // Skips windows that are not shown, and those destroyed since the list was made, for which the
    // attribute query fails.
    if (!XGetWindowAttributes(display_, children[i], &attributes) || attributes.map_state != IsViewable) continue;
    WindowInfo info;
    info.id = children[i];
    XTextProperty text;
    // _NET_WM_NAME comes first; the older WM_NAME, read by XFetchName, serves only when it is
    // absent.
    if (XGetTextProperty(display_, children[i], &text, netName) && text.value) {
      info.title.assign(reinterpret_cast<char*>(text.value), text.nitems);
      XFree(text.value);
    } else if (char* name = nullptr; XFetchName(display_, children[i], &name) && name) {
      info.title = name;
      XFree(name);
    }
    Window child;
    // Translating the window's own (0, 0) gives the root position of its contents, inside a border
    // if it has one.
    XTranslateCoordinates(display_, children[i], root, 0, 0, &info.x, &info.y, &child);
    info.width = attributes.width;
    info.height = attributes.height;
    info.overrideRedirect = attributes.override_redirect;
    found.push_back(info);
  }
  if (children) XFree(children);
  return found;
}

std::vector<std::string> Session::titles() const {
  std::vector<std::string> out;
  for (const auto& w : topLevelWindows())
    if (!w.title.empty() && w.title != "Default IME") out.push_back(w.title);
  return out;
}

// With several windows of the same title the lowest in the stacking order is returned. When there
// is none, found stays untouched.
bool Session::findWindow(const std::string& title, WindowInfo& found) const {
  for (const auto& w : topLevelWindows())
    if (w.title == title) {
      found = w;
      return true;
    }
  return false;
}

bool Session::hasWindow(const std::string& title) const {
  WindowInfo ignored;
  return findWindow(title, ignored);
}

bool Session::waitForWindow(const std::string& title, WindowInfo& found, Millis timeout) const {
  return waitUntil([&] { return findWindow(title, found); }, timeout);
}

// Gone means no longer shown: an unmapped window counts as well as a destroyed one. waitForDestroy
// tells the two apart.
bool Session::waitForWindowGone(Window id, Millis timeout) const {
  return waitUntil(
      [&] {
        for (const auto& w : topLevelWindows())
          if (w.id == id) return false;
        return true;
      },
      timeout);
}

// Has to be called while the window still exists, since the server reports DestroyNotify only to
// clients that had asked for it by then. XSync makes sure the request is in force on return.
void Session::watchForDestroy(Window id) const {
  XSelectInput(display_, id, StructureNotifyMask);
  XSync(display_, False);
}

bool Session::waitForDestroy(Window id, Millis timeout) const {
  return waitUntil(
      [&] {
        XSync(display_, False);
        XEvent event;
        // Takes only the matching event from the queue, so a second wait for the same window would
        // time out.
        return XCheckTypedWindowEvent(display_, id, DestroyNotify, &event) == True;
      },
      timeout);
}

bool Session::focus(Window id, Millis timeout) const {
  return waitUntil(
      [&] {
        Window current;
        // True is returned only after the server itself names the window. The request is repeated
        // each round because it fails while the window is not yet viewable, and focus may move
        // elsewhere in between.
        int revert;
        XGetInputFocus(display_, &current, &revert);
        if (current == id) return true;
        XSetInputFocus(display_, id, RevertToPointerRoot, CurrentTime);
        XSync(display_, False);
        return false;
      },
      timeout);
}

void Session::movePointer(int x, int y) const {
  XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
  // After XSync the server has handled the move, but the program may not have read it yet; tests
  // still have to wait for the effect.
  XSync(display_, False);
}

// A key pressed with down = true stays down until the matching call with false.
void Session::pressKey(const char* keysymName, bool down) const {
  XTestFakeKeyEvent(display_, keycodeOf(display_, keysymName), down ? True : False, CurrentTime);
  XSync(display_, False);
}

void Session::pressKeyThenMove(const char* keysymName, int x, int y) const {
  // No XSync stands between the two, so key and move reach the server together and the program has
  // little chance to draw a frame between them. The key stays down; the caller releases it.
  XTestFakeKeyEvent(display_, keycodeOf(display_, keysymName), True, CurrentTime);
  XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
  XSync(display_, False);
}

void Session::pressButton(unsigned button, bool down) const {
  XTestFakeButtonEvent(display_, button, down ? True : False, CurrentTime);
  XSync(display_, False);
}

bool Session::holdKeys(const std::vector<const char*>& keysymNames, const std::function<bool()>& effect,
                       Millis timeout) const {
  for (const char* k : keysymNames) pressKey(k, true);
  bool seen = waitUntil(effect, timeout);
  // Released in reverse, so for Alt_L and F4 the modifier goes down first and comes up last. This
  // also happens after a timeout, so no key stays held for the next step.
  for (auto k = keysymNames.rbegin(); k != keysymNames.rend(); ++k) pressKey(*k, false);
  return seen;
}

bool Session::holdKey(const char* keysymName, const std::function<bool()>& effect, Millis timeout) const {
  return holdKeys({keysymName}, effect, timeout);
}

bool Session::holdButton(unsigned button, const std::function<bool()>& effect, Millis timeout) const {
  pressButton(button, true);
  bool seen = waitUntil(effect, timeout);
  pressButton(button, false);
  return seen;
}

bool Session::answerBox(const std::string& caption, const char* keysymName, Millis timeout) {
  WindowInfo box;
  if (!waitForWindow(caption, box, timeout)) {
    error_ = "no box \"" + caption + "\"";
    return false;
  }
  focus(box.id, Millis{3000});
  if (kind_ == ProgramKind::LinuxProgram && std::string(keysymName) == "space") {
    // SDL's boxes have no focused button: Return chooses the default, the first (Yes, OK).
    keysymName = "Return";
  }
  const auto deadline = Clock::now() + timeout;
  // The box is followed by its id, so a new box with the same caption does not pass for the old
  // one.
  auto gone = [&] { return waitForWindowGone(box.id, Millis{0}); };
  while (Clock::now() < deadline) {
    // A letter acts on its down stroke and the box goes while it is held; a space acts on its up
    // stroke, after a short hold.
    pressKey(keysymName, true);
    bool done = waitUntil(gone, Millis{200});
    pressKey(keysymName, false);
    // One try lasts up to 3.2 s and may run past the deadline: with a timeout of 5 s, a second try
    // can start at 3.2 s and end near 6.4 s.
    if (done || waitUntil(gone, Millis{3000})) return true;
  }
  error_ = "box \"" + caption + "\" did not go";
  return false;
}

void Session::requestClose(Window id) const {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = id;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  // With format 32 Xlib takes the data as longs, even where a long has 64 bits.
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // An empty event mask sends the message to the client that created the window. It is a request:
  // the program itself decides whether to close.
  XSendEvent(display_, id, False, NoEventMask, &event);
  XSync(display_, False);
}

bool Session::resizeWindow(Window id, int width, int height, Millis timeout) const {
  XResizeWindow(display_, id, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(display_, False);
  // Waits for the server's size of the window; the program may not have redrawn at that size yet.
  return waitUntil(
      [&] {
        XWindowAttributes attributes;
        return XGetWindowAttributes(display_, id, &attributes) != 0 && attributes.width == width &&
               attributes.height == height;
      },
      timeout);
}

// Only adds the mode to the first output's list; the display keeps its current size until a
// program switches to it.
bool Session::offerDisplayMode(int width, int height) const {
  XRRScreenResources* resources = XRRGetScreenResources(display_, DefaultRootWindow(display_));
  if (resources == nullptr) return false;
  const bool ok = resources->noutput > 0;
  if (ok) {
    // Timings of the usual 800 x 600 at 60 Hz, scaled to the size asked for; Xvfb uses none of them.
    std::string name = std::to_string(width) + "x" + std::to_string(height);
    XRRModeInfo mode = {};
    mode.width = static_cast<unsigned>(width);
    mode.height = static_cast<unsigned>(height);
    // For 800 x 600 the totals come to 1056 x 628, and 40000000 / (1056 * 628) is about 60.3 Hz.
    mode.dotClock = 40000000;
    mode.hSyncStart = mode.width + 40;
    mode.hSyncEnd = mode.width + 168;
    mode.hTotal = mode.width + 256;
    mode.vSyncStart = mode.height + 1;
    mode.vSyncEnd = mode.height + 5;
    mode.vTotal = mode.height + 28;
    // The mode only points at the local string, which therefore has to live until XRRCreateMode
    // has been called.
    mode.name = &name[0];
    mode.nameLength = static_cast<unsigned>(name.size());
    XRRAddOutputMode(display_, resources->outputs[0], XRRCreateMode(display_, DefaultRootWindow(display_), &mode));
    XSync(display_, False);
  }
  XRRFreeScreenResources(resources);
  return ok;
}

// Asks the server for the first CRTC's present size, so a mode switch shows here. width and height
// stay untouched when false is returned.
bool Session::outputSize(int& width, int& height) const {
  XRRScreenResources* resources = XRRGetScreenResources(display_, DefaultRootWindow(display_));
  if (resources == nullptr) return false;
  bool ok = false;
  if (resources->ncrtc > 0)
    if (XRRCrtcInfo* crtc = XRRGetCrtcInfo(display_, resources, resources->crtcs[0])) {
      width = static_cast<int>(crtc->width);
      height = static_cast<int>(crtc->height);
      ok = true;
      XRRFreeCrtcInfo(crtc);
    }
  XRRFreeScreenResources(resources);
  return ok;
}

Snapshot Session::capture(int left, int top, int width, int height) const {
  Snapshot shot;
  const int screenW = DisplayWidth(display_, DefaultScreen(display_));
  const int screenH = DisplayHeight(display_, DefaultScreen(display_));
  // XGetImage fails for an area reaching beyond the screen, so the request is clipped first. Left
  // -5 with width 20 becomes columns 0 to 14; callers must go by the snapshot's own left, top and
  // size, not by what they asked for.
  const int x0 = std::max(0, left), y0 = std::max(0, top);
  const int x1 = std::min(screenW, left + width), y1 = std::min(screenH, top + height);
  if (x1 <= x0 || y1 <= y0) return shot;
  // Reads the root window, so the picture shows what is on the screen, including other windows
  // lying over the one of interest.
  XImage* image = XGetImage(display_, DefaultRootWindow(display_), x0, y0, static_cast<unsigned>(x1 - x0),
                            static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
  if (!image) return shot;
  Visual* visual = DefaultVisual(display_, DefaultScreen(display_));
  shot.left = x0;
  shot.top = y0;
  shot.width = x1 - x0;
  shot.height = y1 - y0;
  shot.pixels.resize(static_cast<size_t>(shot.width * shot.height));
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      unsigned long p = XGetPixel(image, x, y);
      shot.pixels[static_cast<size_t>(y * shot.width + x)] = {channel(p, visual->red_mask),
                                                              channel(p, visual->green_mask),
                                                              channel(p, visual->blue_mask)};
    }
  XDestroyImage(image);
  return shot;
}

Snapshot Session::captureScreen() const {
  return capture(0, 0, DisplayWidth(display_, DefaultScreen(display_)),
                 DisplayHeight(display_, DefaultScreen(display_)));
}

std::string Session::programLog() const {
  return workDir_ + (kind_ == ProgramKind::LinuxProgram ? "/program.log" : "/wine.log");
}

bool Session::running() {
  if (program_ <= 0 || programExited_) return false;
  int status = 0;
  pid_t r = waitpid(program_, &status, WNOHANG);
  if (r == program_) {
    // waitpid hands out the status once, and the id may then be reused, so the result is kept here
    // and the id is not asked about again.
    programExited_ = true;
    // A program ended by a signal gives 128 plus its number, as shells do: SIGKILL, 9, becomes
    // 137.
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
  }
  return true;
}

bool Session::waitForExit(int& exitCode, Millis timeout) {
  if (!waitUntil([&] { return !running(); }, timeout)) return false;
  exitCode = exitCode_;
  // Without a started program running is false at once; this flag keeps that from passing as an
  // exit.
  return programExited_;
}

bool Session::residentMemoryKib(long& kib) const {
  if (program_ <= 0 || programExited_) return false;
  // wine64 becomes the program's process, keeping its id and naming the exe in its command line.
  // A loader that started the program as a child instead leaves it in the spawned process group
  // (Wine's own services start groups of their own), so that group is searched too.
  std::vector<pid_t> candidates{program_};
  if (DIR* proc = opendir("/proc")) {
    while (dirent* e = readdir(proc)) {
      char* end = nullptr;
      const long pid = std::strtol(e->d_name, &end, 10);
      // Entries such as "self" are not numbers and leave end on a letter. The group equals
      // program_ because spawn made the program the leader of its own group.
      if (*end == '\0' && pid > 0 && pid != program_ && processGroup(static_cast<pid_t>(pid)) == program_)
        candidates.push_back(static_cast<pid_t>(pid));
    }
    closedir(proc);
  }
  for (pid_t pid : candidates)
    if (sameNameIgnoringCase(commandName(pid), exeName_)) return residentKib(pid, kib);
  return false;
}

void Session::saveEvidence(const std::string& label) const {
  if (!display_) return;
  // The files lie beside the prefix, not in it, so they outlast stop and stay until a session of
  // the same name starts a display.
  const std::string base = workDir_ + "/" + sanitise(label);
  captureScreen().writePpm(base + ".ppm");
  std::ofstream list(base + "-windows.txt");
  for (const auto& w : topLevelWindows())
    list << "0x" << std::hex << w.id << std::dec << " \"" << w.title << "\" " << w.width << "x" << w.height << "+"
         << w.x << "+" << w.y << (w.overrideRedirect ? " override-redirect" : "") << "\n";
}

void Session::stop() {
  if (program_ > 0 && running()) {
    // The minus sign addresses the whole group, so children still in it end with the program.
    kill(-program_, SIGKILL);
    int status;
    waitChild(program_, status, Millis{10000});
  }
  program_ = -1;
  // The prefix's server and every Wine process attached to it (explorer, services, the program).
  if (!prefix_.empty() && exists(prefix_)) {
    // Also reaches Wine processes that left the program's group. It must run before the prefix is
    // deleted, since the prefix is how the server is found.
    run({E2E_WINESERVER, "-k"}, wineEnvironment(prefix_, -1), Millis{30000});
    // The server's socket folder is named after the prefix's device and inode, under a temporary
    // folder that the prefix's "wineserver" file names; it would outlive the prefix.
    struct stat st;
    std::ifstream tag(prefix_ + "/wineserver");
    std::string base;
    // Only a plain folder name is accepted, so the path removed below stays under /tmp.
    if (stat(prefix_.c_str(), &st) == 0 && std::getline(tag, base) && !base.empty() &&
        base.find('/') == std::string::npos && base.find("..") == std::string::npos) {
      char name[64];
      // Both numbers are in hexadecimal: device 0x801 and inode 0x1a2b give "/server-801-1a2b".
      // They are read before the prefix, and its inode with it, is removed.
      std::snprintf(name, sizeof name, "/server-%llx-%llx", static_cast<unsigned long long>(st.st_dev),
                    static_cast<unsigned long long>(st.st_ino));
      const std::string socketDir = "/tmp/" + base + name;
      if (exists(socketDir)) removeTree(socketDir);
    }
    removeTree(prefix_);
  }
  if (display_) {
    // Closed before the server ends, because Xlib ends the process when it finds its connection
    // broken.
    XCloseDisplay(display_);
    display_ = nullptr;
  }
  if (xvfb_ > 0) {
    // SIGTERM, not SIGKILL, gives Xvfb the chance to remove its lock file and socket.
    kill(xvfb_, SIGTERM);
    int status;
    if (!waitChild(xvfb_, status, Millis{10000})) kill(xvfb_, SIGKILL);
    xvfb_ = -1;
  }
}

namespace {
// Length of the white run through (x, y) along one axis, and the run's middle.
void whiteRun(const Snapshot& shot, int x, int y, int dx, int dy, int& length, double& middle) {
  // a and b count the white pixels before and after (x, y), which must itself be white. The limit
  // of 64 each way stops the walk inside a large white area.
  int a = 0, b = 0;
  while (isWhite(shot.at(x - (a + 1) * dx, y - (a + 1) * dy)) && a < 64) ++a;
  while (isWhite(shot.at(x + (b + 1) * dx, y + (b + 1) * dy)) && b < 64) ++b;
  length = a + b + 1;
  // The shorter side pulls the middle towards the longer one: x = 100 with a = 9 and b = 10 gives
  // length 20 and middle 100.5.
  middle = (dx ? x : y) + (b - a) / 2.0;
}
}  // namespace

CrosshairCheck findCrosshair(const Snapshot& shot, double expectedX, double expectedY, double armX, double armY) {
  // Lines on whole scene coordinates fall on pixel edges, so each line may land one pixel either
  // side of the exact centre, and an arm may cover a pixel more or less than its length.
  CrosshairCheck best;
  // The nine pixels around the rounded centre are tried. For 100.5 lround gives 101, so columns
  // 100 to 102 come up, and 102 is then rejected as 1.5 away.
  const int cx = static_cast<int>(std::lround(expectedX)), cy = static_cast<int>(std::lround(expectedY));
  for (int y = cy - 1; y <= cy + 1; ++y)
    for (int x = cx - 1; x <= cx + 1; ++x) {
      if (!isWhite(shot.at(x, y))) continue;
      if (std::abs(x - expectedX) > 1.0 || std::abs(y - expectedY) > 1.0) continue;
      int h, v;
      double hm, vm;
      whiteRun(shot, x, y, 1, 0, h, hm);
      whiteRun(shot, x, y, 0, 1, v, vm);
      // Arms may be off by up to 1.5 pixels: for an expected 20, lengths 19 to 21 pass.
      if (std::abs(h - armX) > 1.5 || std::abs(v - armY) > 1.5) continue;
      // The length alone would accept a line of the right size that is shifted along itself, so
      // each run's middle has to lie near the centre too.
      if (std::abs(hm - expectedX) > 1.0 || std::abs(vm - expectedY) > 1.0) continue;
      // The first fitting pixel wins, going row by row from the top left, so the reported centre
      // is that pixel and can be one off the exact centre.
      best = {true, x, y, h, v};
      return best;
    }
  return best;
}

std::string CrosshairCheck::describe() const {
  if (!found) return "no crosshair";
  std::ostringstream s;
  s << "crosshair at (" << centreX << ", " << centreY << "), arms " << horizontalLength << " x " << verticalLength;
  return s.str();
}

}  // namespace e2e
