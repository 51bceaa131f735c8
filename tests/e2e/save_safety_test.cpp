// What a user keeps stays as it was on the real programs: S never replaces an entry of any kind in the
// save folder nor stops at a stale temporary, a named pipe on the command line is refused at once instead of freezing the program,
// and a folder whose name has letters the font lacks shows them as their base letters.
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/e2e/scenario.h"

namespace e2e {
namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

class SaveSafety : public Scenario {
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
  }

  void endWithEscape() {
    ASSERT_TRUE(session->holdKey("Escape", [&] { return !session->running(); })) << "Escape did not end the program";
    int code = -1;
    ASSERT_TRUE(session->waitForExit(code));
    EXPECT_EQ(code, 27);
  }

  // S held until the three files of the number are there.
  bool saveAs(const std::string& stem) {
    session->pressKey("s", true);
    const bool written = waitUntil(
        [&] { return exists(stem + ".png") && exists(stem + ".svg") && exists(stem + ".splinora"); }, effectTimeout);
    session->pressKey("s", false);
    return written;
  }

  // The bottom text row (row 36, scene y 8 to 24) where the note shows, once it is lit and has
  // stayed the same over two looks.
  Snapshot noteRow(const WindowInfo& w) const {
    const PixelBox b = pixelBox(w, -1, 8, 799, 24);
    Snapshot last;
    waitUntil(
        [&] {
          Snapshot now = session->capture(b.x0, b.y0, b.x1 - b.x0 + 1, b.y1 - b.y0 + 1);
          const bool steady = litPixels(now, w, -1, 8, 799, 24) > 40 && samePixels(now, last);
          last = now;
          return steady;
        },
        effectTimeout);
    return last;
  }
};

TEST_F(SaveSafety, SKeepsADanglingLinkAnUnreadableFileAndAStaleTemporaryAndTakesTheNextFreeNumber) {
  ASSERT_TRUE(session->startDisplay(largeScreen)) << session->lastError();
  const std::string saved = session->workDir() + "/saved";
  ASSERT_EQ(mkdir(saved.c_str(), 0755), 0);
  // Before, the free-name test read each name, so both looked free (the unreadable file not to root,
  // who reads it), and the rename replaced them.
  const std::string dangling = saved + "/splinora-001.splinora", unreadable = saved + "/splinora-002.png";
  ASSERT_EQ(symlink("kept-elsewhere.splinora", dangling.c_str()), 0);
  ASSERT_TRUE(writeFile(unreadable, "a picture of my own"));
  ASSERT_EQ(chmod(unreadable.c_str(), 0), 0);
  // A folder left where a temporary goes once made every S fail with the same number.
  const std::string staleTemporary = saved + "/.splinora-003.png.part";
  ASSERT_EQ(mkdir(staleTemporary.c_str(), 0755), 0);

  WindowInfo w;
  ASSERT_NO_FATAL_FAILURE(startWith({"--save-dir", programPath(saved)}, w));
  ASSERT_TRUE(saveAs(saved + "/splinora-004")) << "no splinora-004 in " << saved;
  ASSERT_NO_FATAL_FAILURE(endWithEscape());

  char target[64] = {};
  EXPECT_GT(readlink(dangling.c_str(), target, sizeof target - 1), 0) << "the link is no link any more";
  EXPECT_STREQ(target, "kept-elsewhere.splinora");
  EXPECT_FALSE(exists(saved + "/kept-elsewhere.splinora"));
  struct stat info;
  ASSERT_EQ(lstat(unreadable.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0u);
  chmod(unreadable.c_str(), 0644);
  EXPECT_EQ(readFile(unreadable), "a picture of my own");
  struct stat folderInfo;
  EXPECT_TRUE(lstat(staleTemporary.c_str(), &folderInfo) == 0 && S_ISDIR(folderInfo.st_mode));
  rmdir(staleTemporary.c_str());
  for (const char* name : {"/splinora-001.svg", "/splinora-001.png", "/splinora-002.splinora", "/splinora-002.svg",
                           "/splinora-003.splinora", "/splinora-003.svg", "/splinora-003.png"})
    EXPECT_FALSE(exists(saved + name)) << name;
  EXPECT_EQ(readFile(saved + "/splinora-004.splinora"), "splinora drawing 1\n");
  for (int number = 1; number <= 4; ++number)
    for (const char* extension : {".splinora", ".svg", ".png"}) {
      const std::string temporary = saved + "/.splinora-00" + std::to_string(number) + extension + ".part";
      EXPECT_FALSE(exists(temporary)) << temporary;
    }
}

TEST_F(SaveSafety, ANamedPipeOnTheCommandLineIsRefusedAndTheProgramGoesOn) {
  ASSERT_TRUE(session->startDisplay(largeScreen)) << session->lastError();
  // No writer ever comes: a blocking open of it waited for ever, the window black and deaf.
  const std::string pipe = session->workDir() + "/drawing.splinora";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  ProgramFolder program = builtProgram();
  program.arguments = {programPath(pipe)};
  ASSERT_TRUE(session->launch(program)) << session->lastError();
  WindowInfo question, w;
  ASSERT_TRUE(session->waitForWindow(questionCaption, question)) << windowList();
  ASSERT_TRUE(session->answerBox(questionCaption, "n")) << session->lastError() << windowList();
  ASSERT_TRUE(session->answerBox("Open drawing", "space")) << session->lastError() << windowList();
  ASSERT_TRUE(session->waitForWindow(windowTitle, w)) << windowList();
  ASSERT_NO_FATAL_FAILURE(waitForFocus(w));
  expectCrosshairFollows(w, 300, 200);
  ASSERT_NO_FATAL_FAILURE(endWithEscape());
}

TEST_F(SaveSafety, AFolderNamedObrazkyShowsItsNameWithoutTheAccent) {
  ASSERT_TRUE(session->startDisplay(largeScreen)) << session->lastError();
  // The same place in the work folder, once spelt with the accent and once without: the notes of the
  // two saves must be the same pixels, where the accent's two bytes once showed as "C!".
  const std::string accented = session->workDir() + "/Obr\xC3\xA1zky", plain = session->workDir() + "/Obrazky";
  ASSERT_EQ(mkdir(accented.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(plain.c_str(), 0755), 0);
  Snapshot notes[2];
  const std::string folders[2] = {plain, accented};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(folders[k]);
    WindowInfo w;
    ASSERT_NO_FATAL_FAILURE(startWith({"--save-dir", programPath(folders[k])}, w));
    // The pointer away from the bottom row, so the note is all that is drawn there.
    ASSERT_NO_FATAL_FAILURE(movePointerAmidCurves(w, 400, 200));
    ASSERT_TRUE(saveAs(folders[k] + "/splinora-001")) << "no splinora-001 in " << folders[k];
    notes[k] = noteRow(w);
    ASSERT_GT(litPixels(notes[k], w, -1, 8, 799, 24), 40) << "no note on the bottom row";
    ASSERT_NO_FATAL_FAILURE(endWithEscape());
  }
  EXPECT_TRUE(samePixels(notes[0], notes[1])) << "the note for the accented folder differs";
}

}  // namespace
}  // namespace e2e
