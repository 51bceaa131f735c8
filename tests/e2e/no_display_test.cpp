// The Linux program started where there is no display (ssh without X forwarding): it does not run
// unseen on an invisible video driver, but says why on the terminal and ends with 0.
#include <fstream>
#include <sstream>

#include "tests/e2e/scenario.h"

namespace e2e {
namespace {

class WithoutADisplay : public Scenario {};

TEST_F(WithoutADisplay, TheLinuxProgramSaysWhyOnItsErrorOutputAndEndsWithZero) {
  if (testingExe()) GTEST_SKIP() << "about SDL's video drivers; Wine needs a display of its own";
  // The display only gives the scenario its folder; the program is not told of it.
  ASSERT_TRUE(session->startDisplay(largeScreen)) << session->lastError();
  LaunchOptions options;
  options.withDisplay = false;
  ASSERT_TRUE(session->launch(builtProgram(), options)) << session->lastError();
  int code = -1;
  ASSERT_TRUE(session->waitForExit(code)) << "it went on running without a display";
  EXPECT_EQ(code, 0);

  std::ifstream log(session->programLog());
  std::stringstream text;
  text << log.rdbuf();
  // The question, answered No as no one can answer it, then the failed start.
  EXPECT_NE(text.str().find("Start FullScreen?: Would You Like To Run In Fullscreen Mode?"), std::string::npos)
      << text.str();
  EXPECT_NE(text.str().find("ERROR: Chyba pri registracii triedy okna."), std::string::npos) << text.str();
  // Each box tries its toolkit again, which has nothing to say of its own.
  EXPECT_EQ(text.str().find("Gtk-"), std::string::npos) << text.str();
}

}  // namespace
}  // namespace e2e
