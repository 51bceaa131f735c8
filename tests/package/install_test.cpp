// The packages installed as a user installs them: the Debian package with dpkg into this machine and
// the Windows installer silently into a scenario's own Wine prefix; each installed program started as
// its menu starts it, from another folder, up to its window with the font drawn; then removed.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/e2e/scenario.h"

#ifndef SPLINORA_DEB_PATH
#error "SPLINORA_DEB_PATH must name the built .deb"
#endif
#ifndef SPLINORA_INSTALLER_PATH
#error "SPLINORA_INSTALLER_PATH must name the built Windows installer"
#endif
#ifndef SPLINORA_SOURCE_DIR
#error "SPLINORA_SOURCE_DIR must name the source tree"
#endif
#ifndef E2E_WINE64
#error "E2E_WINE64 must name the wine64 loader"
#endif

namespace e2e {
namespace {

bool pathExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool isDirectory(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A command run to its end (killed with its group at the bound), its output into a file; the exit
// code, or -1 when it could not run or ran past the bound.
int runCommand(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
               const std::string& log, Millis timeout = Millis{180000}) {
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    std::FILE* out = std::fopen(log.c_str(), "w");
    if (out) {
      dup2(fileno(out), 1);
      dup2(fileno(out), 2);
    }
    for (const auto& [key, value] : env) setenv(key.c_str(), value.c_str(), 1);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  if (pid < 0) return -1;
  setpgid(pid, pid);
  const auto deadline = Clock::now() + timeout;
  int status = 0;
  for (;;) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if ((r < 0 && errno != EINTR) || Clock::now() >= deadline) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(Millis{20});
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool underCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && *ci != '\0';
}

// Without the package built a scenario is skipped, but not under CI, where tools/test.sh builds it.
#define REQUIRE_BUILT(path)                                                                              \
  do {                                                                                                   \
    if (!pathExists(path)) {                                                                             \
      if (underCi()) FAIL() << "no package at " << (path) << " (tools/test.sh builds it)";               \
      GTEST_SKIP() << "no package at " << (path) << " (cmake --build <preset folder> --target package)"; \
    }                                                                                                    \
  } while (false)

// The installed program's start: the question, then No, the window, and the help screen drawn with
// the font (without its font the program shows "data/font.bmp" and ends); Escape ends it with 27.
class Installed : public Scenario {
 protected:
  void reachTheWindowWithTheFontAndEnd(const ProgramFolder& program) {
    ASSERT_TRUE(session->launch(program)) << session->lastError();
    WindowInfo question;
    ASSERT_TRUE(session->waitForWindow(questionCaption, question)) << windowList();
    inspectRunningProgram();
    WindowInfo window;
    ASSERT_NO_FATAL_FAILURE(answerAndWaitForWindow("n", window));
    ASSERT_TRUE(session->holdKey("h", [&] { return helpShown(window); })) << "no help text" << windowList();
    EXPECT_FALSE(session->hasWindow("data/font.bmp")) << windowList();
    ASSERT_TRUE(session->holdKey("Escape", [&] { return !session->running(); }));
    int code = -1;
    ASSERT_TRUE(session->waitForExit(code));
    EXPECT_EQ(code, 27);
  }
  virtual void inspectRunningProgram() {}
};

// ---- The Debian package ----------------------------------------------------------------------

constexpr const char* debProgram = "/usr/lib/splinora/splinora";
constexpr const char* debDataFolder = "/usr/share/splinora";

class Debian : public Installed {
 protected:
  void TearDown() override {
    Installed::TearDown();
    // Whatever happened, the machine is left without the package this scenario installed.
    if (installed_) runCommand({"dpkg", "--purge", "splinora"}, {}, "/dev/null");
  }

  // dpkg's word on the package: "install ok installed", or "" when dpkg knows nothing of it.
  static std::string status(const std::string& log) {
    return runCommand({"dpkg-query", "-W", "-f=${Status}", "splinora"}, {}, log) == 0 ? readFile(log) : "";
  }

  void inspectRunningProgram() override {
    // The command ends in the program itself, run in the folder of its font, with each file
    // argument made absolute against the folder it was started from.
    const std::string proc = "/proc/" + std::to_string(session->programProcess());
    char target[4096];
    ssize_t n = readlink((proc + "/exe").c_str(), target, sizeof target - 1);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(target, static_cast<size_t>(n)), debProgram);
    n = readlink((proc + "/cwd").c_str(), target, sizeof target - 1);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(target, static_cast<size_t>(n)), debDataFolder);
    const std::string cmdline = readFile(proc + "/cmdline");
    std::vector<std::string> args;
    std::istringstream parts(cmdline);
    for (std::string a; std::getline(parts, a, '\0');) args.push_back(a);
    const std::vector<std::string> expected = {debProgram, caller_ + "/curve.splinora", kept_};
    EXPECT_EQ(args, expected);
  }

  bool installed_ = false;
  std::string caller_;
  std::string kept_;  // a drawing named by its absolute path
};

TEST_F(Debian, InstallStartFromAnotherFolderAndRemoveLeavingNothing) {
  REQUIRE_BUILT(SPLINORA_DEB_PATH);
  if (geteuid() != 0) GTEST_SKIP() << "dpkg -i needs root (CI runs as root on a throwaway machine)";
  if (runCommand({"sh", "-c", "command -v dpkg"}, {}, "/dev/null") != 0) GTEST_SKIP() << "no dpkg here";
  // Installing into the machine itself is for a throwaway one: CI's, or one whose owner asks.
  const char* allowed = std::getenv("SPLINORA_PACKAGE_INSTALL");
  if (!underCi() && !(allowed && std::string(allowed) == "1"))
    GTEST_SKIP() << "installs into this machine: only under CI or with SPLINORA_PACKAGE_INSTALL=1";
  ASSERT_TRUE(session->startDisplay(largeScreen)) << session->lastError();
  const std::string work = session->workDir();
  const std::string before = status(work + "/status-before.txt");
  if (!before.empty() && before.find("not-installed") == std::string::npos)
    GTEST_SKIP() << "a splinora package is installed here already; the scenario would replace and remove it";

  installed_ = true;
  ASSERT_EQ(runCommand({"dpkg", "-i", SPLINORA_DEB_PATH}, {}, work + "/dpkg-install.log"), 0)
      << readFile(work + "/dpkg-install.log");
  EXPECT_EQ(status(work + "/status.txt"), "install ok installed");
  ASSERT_EQ(runCommand({"dpkg-query", "-L", "splinora"}, {}, work + "/files.txt"), 0);
  std::vector<std::string> files;
  {
    std::istringstream list(readFile(work + "/files.txt"));
    for (std::string line; std::getline(list, line);)
      if (!line.empty() && line != "/.") files.push_back(line);
  }
  ASSERT_GE(files.size(), 15u);
  for (const auto& f : files) EXPECT_TRUE(pathExists(f)) << f;

  caller_ = work + "/elsewhere";
  ASSERT_EQ(mkdir(caller_.c_str(), 0755), 0);
  ProgramFolder command;
  command.dir = caller_;
  command.exeName = "/usr/bin/splinora";
  command.kind = ProgramKind::LinuxProgram;
  // Real (empty) drawings: the program opens the one named last, which must not stop it with a box.
  kept_ = work + "/kept.splinora";
  ASSERT_TRUE(writeFile(caller_ + "/curve.splinora", "splinora drawing 1\n"));
  ASSERT_TRUE(writeFile(kept_, "splinora drawing 1\n"));
  command.arguments = {"curve.splinora", kept_};
  ASSERT_NO_FATAL_FAILURE(reachTheWindowWithTheFontAndEnd(command));

  ASSERT_EQ(runCommand({"dpkg", "-r", "splinora"}, {}, work + "/dpkg-remove.log"), 0)
      << readFile(work + "/dpkg-remove.log");
  const std::string after = status(work + "/status-after.txt");
  EXPECT_TRUE(after.empty() || after.find("not-installed") != std::string::npos) << after;
  // Every file is gone, and every folder too unless another package shares it (/usr/bin, say).
  for (const auto& f : files) {
    if (!pathExists(f)) continue;
    EXPECT_TRUE(isDirectory(f)) << f << " is left behind";
    if (isDirectory(f)) {
      EXPECT_EQ(runCommand({"dpkg-query", "-S", f}, {}, work + "/owner.txt"), 0) << f << " is left behind, owned by none";
    }
  }
  installed_ = false;
}

// ---- The Windows installer ---------------------------------------------------------------------

struct ShellLink {
  std::string target, workingFolder;
};

// The two things a shortcut says that matter here: the local path of its target (in its link
// information) and its working folder (among its strings, UTF-16 when flagged so).
bool readShellLink(const std::string& bytes, ShellLink& link) {
  auto byte = [&](size_t at) { return at < bytes.size() ? static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) : 0u; };
  auto u16 = [&](size_t at) { return byte(at) | byte(at + 1) << 8; };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  if (bytes.size() < 76 || u32(0) != 76) return false;
  const unsigned flags = u32(20);
  size_t at = 76;
  if (flags & 0x01) at += 2 + u16(at);  // the target's ID list
  if (flags & 0x02) {                   // link information: the local base path, ANSI, ends in 0
    const size_t info = at, base = info + u32(info + 16);
    if (u32(info + 8) & 0x01)
      for (size_t i = base; i < bytes.size() && bytes[i] != '\0'; ++i) link.target += bytes[i];
    at += u32(info);
  }
  const bool unicode = flags & 0x80;
  for (unsigned bit : {0x04u, 0x08u, 0x10u, 0x20u, 0x40u}) {  // name, relative path, working folder, arguments, icon
    if (!(flags & bit)) continue;
    const size_t count = u16(at);
    at += 2;
    std::string text;
    for (size_t i = 0; i < count && at + (unicode ? 2 : 1) <= bytes.size(); ++i) {
      const unsigned c = unicode ? u16(at) : static_cast<unsigned char>(bytes[at]);
      at += unicode ? 2 : 1;
      if (c != 0) text += c < 0x80 ? static_cast<char>(c) : '?';
    }
    if (bit == 0x10) link.workingFolder = text;
  }
  return at <= bytes.size();
}

class WindowsInstaller : public Installed {
 protected:
  std::vector<std::pair<std::string, std::string>> wineEnv() const {
    return {{"WINEPREFIX", session->winePrefix()}, {"WINEDEBUG", "-all"}, {"WINEDLLOVERRIDES", "mscoree,mshtml="},
            {"DISPLAY", DisplayString(session->display())}, {"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}};
  }
  // C:\a\b in the scenario's prefix.
  std::string unixPath(const std::string& windows) const {
    if (windows.size() < 3 || windows[1] != ':') return "";
    std::string path = session->winePrefix() + "/drive_" + static_cast<char>(std::tolower(windows[0]));
    for (size_t i = 2; i < windows.size(); ++i) path += windows[i] == '\\' ? '/' : windows[i];
    return path;
  }
  int reg(const std::vector<std::string>& arguments, const std::string& log) const {
    std::vector<std::string> argv{E2E_WINE64, "reg"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return runCommand(argv, wineEnv(), log);
  }
};

constexpr const char* uninstallKey = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Splinora";
constexpr const char* installFolder = "C:\\Program Files\\Splinora";

TEST_F(WindowsInstaller, SilentInstallStartFromTheShortcutsFolderAndUninstall) {
  REQUIRE_BUILT(SPLINORA_INSTALLER_PATH);
  if (!testingExe()) GTEST_SKIP() << "the installer scenario runs with SPLINORA_E2E_PROGRAM=exe";
  ASSERT_TRUE(session->startDisplay(largeScreen)) << session->lastError();
  const std::string work = session->workDir();
  ASSERT_EQ(runCommand({E2E_WINE64, SPLINORA_INSTALLER_PATH, "/S"}, wineEnv(), work + "/installer.log"), 0)
      << readFile(work + "/installer.log");

  const std::string folder = unixPath(installFolder);
  // The README's links lead into docs/, which comes along with it.
  for (const char* name : {"splinora.exe", "data/font.bmp", "Uninstall.exe", "README.md", "CHANGELOG.md",
                           "docs/first-curves.md", "docs/walkthrough/01-empty-scene.png", "docs/performance.md",
                           "docs/reliability.md"})
    EXPECT_TRUE(pathExists(folder + "/" + name)) << name;
  EXPECT_EQ(readFile(folder + "/data/font.bmp"), readFile(std::string(SPLINORA_SOURCE_DIR) + "/data/font.bmp"));

  // The Start menu's shortcut (for all users) names the installed exe and the install folder to work in.
  const std::string shortcut =
      session->winePrefix() + "/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Splinora/Splinora.lnk";
  ShellLink link;
  ASSERT_TRUE(readShellLink(readFile(shortcut), link)) << "no readable shortcut at " << shortcut;
  EXPECT_EQ(link.target, std::string(installFolder) + "\\splinora.exe");
  EXPECT_EQ(link.workingFolder, installFolder);

  // The system's list of programs has it, with its uninstaller.
  ASSERT_EQ(reg({"query", uninstallKey}, work + "/uninstall-key.txt"), 0) << readFile(work + "/uninstall-key.txt");
  const std::string key = readFile(work + "/uninstall-key.txt");
  EXPECT_NE(key.find("DisplayName"), std::string::npos) << key;
  EXPECT_NE(key.find("\"" + std::string(installFolder) + "\\Uninstall.exe\""), std::string::npos) << key;

  ProgramFolder installed;
  installed.dir = unixPath(link.workingFolder);
  installed.exeName = link.target.substr(link.target.rfind('\\') + 1);
  installed.kind = ProgramKind::WindowsExe;
  ASSERT_NO_FATAL_FAILURE(reachTheWindowWithTheFontAndEnd(installed));

  // The uninstaller copies itself away and returns at once; the copy removes the rest.
  ASSERT_EQ(runCommand({E2E_WINE64, std::string(installFolder) + "\\Uninstall.exe", "/S"}, wineEnv(),
                       work + "/uninstaller.log"),
            0)
      << readFile(work + "/uninstaller.log");
  const std::string menuFolder = shortcut.substr(0, shortcut.rfind('/'));
  EXPECT_TRUE(waitUntil([&] { return !pathExists(folder) && !pathExists(menuFolder); }, startupTimeout))
      << (pathExists(folder) ? folder : menuFolder) << " is left behind";
  EXPECT_NE(reg({"query", uninstallKey}, work + "/uninstall-key-after.txt"), 0)
      << readFile(work + "/uninstall-key-after.txt");
}

}  // namespace
}  // namespace e2e
