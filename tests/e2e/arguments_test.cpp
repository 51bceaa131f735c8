// The command line on the real programs: every drawing named opens, in order, the trailing "--" of the
// package's command included; --save-dir=DIR is where S saves; --help and a refused command line end
// with the usage and their exit codes before any box or window; names outside the ANSI code page
// open and save on the exe as they do on Linux.
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/scenario.h"

namespace e2e {
namespace {

// Two straight curves that cross no text row: a vertical one and a horizontal one below it.
const std::string upright = "bezier finished 400 200 400 450\n";
const std::string across = "bezier finished 150 120 650 120\n";
const std::string header = "splinora drawing 1\n";

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

class Arguments : public Scenario {
 protected:
  // A path as the program under test names it: Wine sees the Unix root as drive Z:.
  static std::string programPath(const std::string& path) { return testingExe() ? "Z:" + path : path; }

  void startWith(const std::vector<std::string>& arguments, WindowInfo& w) {
    ProgramFolder program = builtProgram();
    program.arguments = arguments;
    ASSERT_TRUE(session->launch(program)) << session->lastError();
    WindowInfo question;
    ASSERT_TRUE(session->waitForWindow(questionCaption, question)) << windowList();
    ASSERT_NO_FATAL_FAILURE(answerAndWaitForWindow("n", w));
    session->movePointer(780, 300);  // the crosshair away from both curves
  }

  // Both curves drawn, and the scene between them black: the two files were opened.
  void expectBothCurves(const WindowInfo& w) {
    const bool shown = waitUntil(
        [&] {
          return colourNear(w, 400, 330, isWhite) && colourNear(w, 250, 120, isWhite) &&
                 colourNear(w, 600, 120, isWhite) && !colourNear(w, 250, 300, isWhite);
        },
        effectTimeout);
    EXPECT_TRUE(shown) << "the curves of both files are not both drawn";
  }

  // S, then the saved drawing as the program wrote it into the folder.
  std::string saveInto(const std::string& folder) {
    session->pressKey("s", true);
    const std::string stem = folder + "/splinora-001";
    const bool written = waitUntil(
        [&] { return exists(stem + ".png") && exists(stem + ".svg") && exists(stem + ".splinora"); }, effectTimeout);
    session->pressKey("s", false);
    EXPECT_TRUE(written) << "no files in " << folder;
    return written ? readFile(stem + ".splinora") : "";
  }

  void endWithEscape() {
    EXPECT_TRUE(session->holdKey("Escape", [&] { return !session->running(); })) << "Escape did not end the program";
  }

  // A start that must end by itself without a window or a box: its exit code and what it printed.
  void runToItsEnd(const std::vector<std::string>& arguments, int& code, std::string& printed) {
    // The log the launch appends to (the session names it only once it has launched this program).
    const std::string log = session->workDir() + (testingExe() ? "/wine.log" : "/program.log");
    const std::size_t before = readFile(log).size();
    ProgramFolder program = builtProgram();
    program.arguments = arguments;
    ASSERT_TRUE(session->launch(program)) << session->lastError();
    std::vector<std::string> seen;
    const bool ended = waitUntil(
        [&] {
          for (const std::string& title : session->titles()) seen.push_back(title);
          return !session->running();
        },
        startupTimeout);
    ASSERT_TRUE(ended) << "the program did not end" << windowList();
    EXPECT_TRUE(seen.empty()) << "a window or box was shown: " << seen.front();
    ASSERT_TRUE(session->waitForExit(code, Millis{0}));
    ASSERT_EQ(session->programLog(), log);
    printed = readFile(log).substr(before);
  }
};

TEST_F(Arguments, EveryDrawingNamedOpensInOrderAndSSavesIntoTheFolderOfTheEqualsForm) {
  ASSERT_TRUE(session->startDisplay(largeScreen)) << session->lastError();
  const std::string saved = session->workDir() + "/saved";
  ASSERT_EQ(mkdir(saved.c_str(), 0755), 0);
  const std::string first = session->workDir() + "/upright.splinora", second = session->workDir() + "/across.splinora";
  ASSERT_TRUE(writeFile(first, header + upright));
  ASSERT_TRUE(writeFile(second, header + across));

  // As the package's command passes them: the files, then a "--" that ends the options.
  WindowInfo w;
  ASSERT_NO_FATAL_FAILURE(
      startWith({"--save-dir=" + programPath(saved), programPath(first), programPath(second), "--"}, w));
  expectBothCurves(w);
  // The saved drawing lists the curves in the order the files were named.
  EXPECT_EQ(saveInto(saved), header + upright + across);
  endWithEscape();
}

TEST_F(Arguments, HelpAndARefusedCommandLineEndWithTheUsageBeforeAnyBoxOrWindow) {
  ASSERT_TRUE(session->startDisplay(largeScreen)) << session->lastError();
  const std::string drawing = session->workDir() + "/upright.splinora";
  ASSERT_TRUE(writeFile(drawing, header + upright));
  const std::string usage = "Usage: splinora [--save-dir DIR] [--] [FILE.splinora]...";
  struct Case {
    std::vector<std::string> arguments;
    int code;
    std::string line;  // the refusal's line before the usage
  };
  const std::vector<Case> cases = {
      {{"--help"}, 0, ""},
      // Before the mend these were taken as drawings and got an "Open drawing" box.
      {{programPath(drawing), "--version"}, 2, "splinora: unknown option \"--version\""},
      {{"-x", programPath(drawing)}, 2, "splinora: unknown option \"-x\""},
      {{"--save-dir", "", programPath(drawing)}, 2, "splinora: --save-dir needs a folder"},
      {{"--save-dir="}, 2, "splinora: --save-dir needs a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    int code = -1;
    std::string printed;
    ASSERT_NO_FATAL_FAILURE(runToItsEnd(c.arguments, code, printed));
    EXPECT_EQ(code, c.code);
    EXPECT_NE(printed.find(c.line.empty() ? usage : c.line + "\n" + usage), std::string::npos) << printed;
  }
}

// Greek and CJK letters are in no ANSI code page that has both: the exe reads the names as UTF-16 and
// opens and saves through the wide calls, as the Linux program does with its UTF-8 names.
TEST_F(Arguments, ADrawingAndASaveFolderNamedOutsideTheAnsiCodePageOpenAndSave) {
  ASSERT_TRUE(session->startDisplay(largeScreen)) << session->lastError();
  const std::string folder = session->workDir() + "/Καμπύλες 曲線";
  const std::string saved = session->workDir() + "/Αποθήκη 保存";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(saved.c_str(), 0755), 0);
  const std::string first = folder + "/Σχέδιο 図.splinora", second = folder + "/δεύτερο.splinora";
  ASSERT_TRUE(writeFile(first, header + upright));
  ASSERT_TRUE(writeFile(second, header + across));

  WindowInfo w;
  ASSERT_NO_FATAL_FAILURE(startWith({"--save-dir", programPath(saved), programPath(first), programPath(second)}, w));
  EXPECT_FALSE(session->hasWindow("Open drawing")) << windowList();
  expectBothCurves(w);
  EXPECT_EQ(saveInto(saved), header + upright + across);
  endWithEscape();
}

}  // namespace
}  // namespace e2e
