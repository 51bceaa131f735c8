// The command line as users, scripts and desktops pass it: the reading of options and files, and the
// start-up opening of every drawing named, in order, as drops are opened.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/program_arguments.h"
#include "editor/curve.h"
#include "sharing/save_drawing.h"
#include "tests/support/editor_state.h"
#include "tests/support/fake_shell.h"
#include "tests/support/font_folder.h"

namespace {

using Verdict = ProgramArguments::Verdict;

ProgramArguments parse(const std::vector<std::string>& arguments) {
  std::vector<const char*> pointers;
  for (const std::string& a : arguments) pointers.push_back(a.c_str());
  return parseProgramArguments(static_cast<int>(pointers.size()), pointers.data());
}

struct Case {
  std::vector<std::string> arguments;
  Verdict verdict;
  std::vector<std::string> drawings;
  std::string saveFolder;  // empty: none given
  std::string problem;
};

const std::string noFolder = "--save-dir needs a folder";
const std::string emptyFile = "an empty argument names no drawing";

TEST(ProgramArguments, ReadsOptionsAndFilesAsTheUsageSays) {
  const std::vector<Case> cases = {
      {{}, Verdict::Run, {}, "", ""},
      // Every file, in the order named (a desktop's %F), the same name twice included.
      {{"a.splinora", "sub/b.splinora", "a.splinora"}, Verdict::Run, {"a.splinora", "sub/b.splinora", "a.splinora"}, "", ""},
      // "--" ends the options: a file before it stays, after it everything is a file.
      {{"a.splinora", "--"}, Verdict::Run, {"a.splinora"}, "", ""},
      {{"--", "-x.splinora", "--", "--help"}, Verdict::Run, {"-x.splinora", "--", "--help"}, "", ""},
      {{"-"}, Verdict::Run, {"-"}, "", ""},
      // The folder in either spelling, whatever it looks like; the last one counts.
      {{"--save-dir", "out", "a"}, Verdict::Run, {"a"}, "out", ""},
      {{"a", "--save-dir=out dir"}, Verdict::Run, {"a"}, "out dir", ""},
      {{"--save-dir=x=y"}, Verdict::Run, {}, "x=y", ""},
      {{"--save-dir", "-odd", "--save-dir", "--"}, Verdict::Run, {}, "--", ""},
      {{"--save-dir=first", "--save-dir", "second"}, Verdict::Run, {}, "second", ""},
      // An empty value is no value.
      {{"--save-dir"}, Verdict::Refused, {}, "", noFolder},
      {{"a", "--save-dir", ""}, Verdict::Refused, {}, "", noFolder},
      {{"--save-dir="}, Verdict::Refused, {}, "", noFolder},
      {{""}, Verdict::Refused, {}, "", emptyFile},
      {{"--", ""}, Verdict::Refused, {}, "", emptyFile},
      // Help wins over what follows it, not over a refusal before it.
      {{"--help"}, Verdict::Help, {}, "", ""},
      {{"a.splinora", "-h", "--bogus"}, Verdict::Help, {}, "", ""},
      {{"--bogus", "--help"}, Verdict::Refused, {}, "", "unknown option \"--bogus\""},
      // Unknown options, near misses of the known ones among them, are never taken as files.
      {{"--version"}, Verdict::Refused, {}, "", "unknown option \"--version\""},
      {{"a.splinora", "-x"}, Verdict::Refused, {}, "", "unknown option \"-x\""},
      {{"--save-dirs", "out"}, Verdict::Refused, {}, "", "unknown option \"--save-dirs\""},
      {{"--save"}, Verdict::Refused, {}, "", "unknown option \"--save\""},
      {{"---"}, Verdict::Refused, {}, "", "unknown option \"---\""},
      // A control character in an option would act on the terminal that prints the problem.
      {{"--\x1b]0;x\x07"}, Verdict::Refused, {}, "", "unknown option \"--?]0;x?\""},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += " [" + a + "]";
    SCOPED_TRACE("arguments:" + shown);
    const ProgramArguments read = parse(c.arguments);
    EXPECT_EQ(read.verdict, c.verdict);
    EXPECT_EQ(read.problem, c.problem);
    if (c.verdict != Verdict::Run) continue;
    EXPECT_EQ(read.drawings, c.drawings);
    EXPECT_EQ(read.saveFolderGiven, !c.saveFolder.empty());
    EXPECT_EQ(read.saveFolder, c.saveFolder);
  }
}

TEST(ProgramArguments, ARefusedCommandLineKeepsNothingOfIt) {
  setSaveFolder("default");
  const char* good[] = {"--save-dir", "chosen", "a.splinora"};
  std::string problem;
  ASSERT_EQ(readProgramArguments(3, good, problem), Verdict::Run);
  EXPECT_EQ(saveFolder(), "chosen");
  EXPECT_EQ(startDrawings(), std::vector<std::string>{"a.splinora"});

  setSaveFolder("default");
  const char* bad[] = {"--save-dir", "other", "b.splinora", "--xyz"};
  EXPECT_EQ(readProgramArguments(4, bad, problem), Verdict::Refused);
  EXPECT_EQ(problem, "unknown option \"--xyz\"");
  EXPECT_EQ(saveFolder(), "default");
  EXPECT_TRUE(startDrawings().empty());
  setSaveFolder("");
}

TEST(ProgramArguments, TheUsageNamesEveryOption) {
  const std::string usage = programUsage;
  EXPECT_EQ(usage.rfind("Usage: splinora [--save-dir DIR] [--] [FILE.splinora]...\n", 0), 0u) << usage;
  for (const char* option : {"--save-dir DIR", "--save-dir=DIR", "-h, --help", "  --  "})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  EXPECT_EQ(usage.back(), '\n');
  EXPECT_NE(usageExitCode, 0);
  EXPECT_NE(usageExitCode, 27);  // Escape's
}

class StartDrawings : public ::testing::Test {
 protected:
  void SetUp() override {
    resetEditorState();
    fakeShell::reset();
  }
  void TearDown() override {
    std::string problem;
    readProgramArguments(0, nullptr, problem);
    setSaveFolder("");
    resetEditorState();
  }
  static void write(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }
  static std::string bezierCurves(int count, int x) {
    std::string text = "splinora drawing 1\n";
    for (int i = 0; i < count; ++i) text += "bezier finished " + std::to_string(x) + " 10 20 " + std::to_string(i) + "\n";
    return text;
  }
  FontFolder folder{"splinora-start-drawings-test"};
};

// The curves present when the first event is taken, that is when the first frame would be drawn:
// the first point's x of each curve, which tells the files apart.
std::vector<int> firstXsAtTheFirstEvent() {
  std::vector<int> xs;
  fakePlatform::queueAnswer(mb::IdNo);
  fakeShell::queueHandled([&xs] {
    for (int i = 0; i < curveCount; ++i) xs.push_back(static_cast<int>(curves[i]->points[0].x));
  });
  fakeShell::queueQuit();
  EXPECT_EQ(runProgram(), 0);
  return xs;
}

TEST_F(StartDrawings, EveryFileJoinsInOrderWithinTheLimitAndEachRefusalHasItsOwnBox) {
  write("first.splinora", bezierCurves(150, 1));
  write("garbled.splinora", "splinora drawing 1\nbezier finished 1 2 3\n");
  write("too-many.splinora", bezierCurves(51, 3));  // 150 + 51 > 200
  write("last.splinora", bezierCurves(50, 4));      // 150 + 50 fits exactly
  const char* arguments[] = {"first.splinora", "garbled.splinora", "missing.splinora", "too-many.splinora", "--",
                             "last.splinora"};
  std::string problem;
  ASSERT_EQ(readProgramArguments(6, arguments, problem), Verdict::Run);

  const std::vector<int> xs = firstXsAtTheFirstEvent();
  std::vector<int> expected(150, 1);
  expected.insert(expected.end(), 50, 4);
  EXPECT_EQ(xs, expected);

  // The question, then one box for each refused file in the order named, each after the window opened.
  std::vector<std::string> texts;
  for (const ShownMessageBox& box : fakePlatform::shownBoxes())
    if (box.caption == "Open drawing") texts.push_back(box.text);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].rfind("The drawing was not opened: line 2: ", 0), 0u) << texts[0];
  EXPECT_EQ(texts[1], "The drawing was not opened: the file cannot be read.");
  EXPECT_EQ(texts[2], "The drawing was not opened: its 51 curves do not fit beside the 150 drawn (at most 200).");
  EXPECT_EQ(fakePlatform::shownBoxes().size(), 4u);
  EXPECT_EQ(fakePlatform::shownBoxes()[1].owner, MessageBoxOwner::FocusWindow);
}

TEST_F(StartDrawings, NoFileMeansNoBoxBeyondTheQuestion) {
  std::string problem;
  ASSERT_EQ(readProgramArguments(0, nullptr, problem), Verdict::Run);
  EXPECT_TRUE(firstXsAtTheFirstEvent().empty());
  EXPECT_EQ(fakePlatform::shownBoxes().size(), 1u);
}

}  // namespace
