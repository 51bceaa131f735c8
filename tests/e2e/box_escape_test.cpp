// A key that answers a box belongs to the box: Escape that closes the "Open drawing" box shown over
// the program's window leaves the program running, whether its release comes before the box goes or
// after, auto-repeats included, and so does an Escape typed into the window while the box is up; the
// next Escape still ends the program as usual.
#include <string>

#include "tests/e2e/scenario.h"

#include <X11/XKBlib.h>  // after the scenario's headers: its macros would rename their words

namespace e2e {
namespace {

class BoxEscape : public Scenario {
 protected:
  // The program started with a drawing it refuses, answered with a window, up to the refusal's box
  // over that window.
  void startWithRefusedDrawing(WindowInfo& box) {
    ASSERT_TRUE(session->startDisplay(largeScreen)) << session->lastError();
    const std::string drawing = session->workDir() + "/refused.splinora";
    ASSERT_TRUE(writeFile(drawing, "not a drawing\n"));
    ProgramFolder program = builtProgram();
    program.arguments = {testingExe() ? "Z:" + drawing : drawing};
    ASSERT_TRUE(session->launch(program)) << session->lastError();
    ASSERT_TRUE(session->answerBox(questionCaption, "n")) << session->lastError() << windowList();
    ASSERT_TRUE(session->waitForWindow("Open drawing", box)) << windowList();
    ASSERT_TRUE(session->focus(box.id)) << "the box never got the keyboard focus";
  }

  // The program goes on: its window takes keys again (H shows the help screen) and Escape then
  // ends it as Escape does.
  void expectProgramGoesOn() {
    WindowInfo w;
    ASSERT_TRUE(session->waitForWindow(windowTitle, w)) << windowList();
    ASSERT_NO_FATAL_FAILURE(waitForFocus(w));
    ASSERT_NO_FATAL_FAILURE(frameSeesInput(w));
    ASSERT_TRUE(session->running()) << "the Escape that closed the box ended the program";
    ASSERT_TRUE(session->holdKey("Escape", [&] { return !session->running(); })) << "Escape did not end the program";
    int code = -1;
    ASSERT_TRUE(session->waitForExit(code));
    EXPECT_EQ(code, 27);
  }
};

// A tap: down and up before the box has acted (SDL's box acts on the release, Windows' on the press).
TEST_F(BoxEscape, ATappedEscapeClosesTheRefusalAndTheProgramGoesOn) {
  WindowInfo box;
  ASSERT_NO_FATAL_FAILURE(startWithRefusedDrawing(box));
  session->watchForDestroy(box.id);
  session->pressKey("Escape", true);
  session->pressKey("Escape", false);
  ASSERT_TRUE(session->waitForDestroy(box.id)) << "Escape did not close the box" << windowList();
  ASSERT_NO_FATAL_FAILURE(expectProgramGoesOn());
}

// Held with the keyboard's auto-repeat on, as on a desktop: the box goes on the press (Windows) or
// on the first repeat's release (SDL), and the repeats and the release that follow reach the
// program's window. Had they acted, the program would end while the key is held.
TEST_F(BoxEscape, AHeldRepeatingEscapeClosesTheRefusalAndItsRepeatsAndReleaseAreNotTheProgramsEither) {
  WindowInfo box;
  ASSERT_NO_FATAL_FAILURE(startWithRefusedDrawing(box));
  Display* display = session->display();
  XAutoRepeatOn(display);
  XkbSetAutoRepeatRate(display, XkbUseCoreKbd, 150, 30);  // a first repeat after 150 ms, then every 30
  XSync(display, False);
  session->watchForDestroy(box.id);
  session->pressKey("Escape", true);
  const bool gone = session->waitForDestroy(box.id);
  waitUntil([&] { return !session->running(); }, Millis{1500});  // repeats go on meanwhile
  session->pressKey("Escape", false);
  XAutoRepeatOff(display);
  XSync(display, False);
  ASSERT_TRUE(gone) << "Escape did not close the box" << windowList();
  ASSERT_NO_FATAL_FAILURE(expectProgramGoesOn());
}

// Typed into the program's window while the box is up: the window is the box's owner and takes
// no input then, so the Escape is not waiting for the program once the box is answered.
TEST_F(BoxEscape, AnEscapeTypedIntoTheWindowWhileTheRefusalIsUpIsNotThePrograms) {
  // Windows itself disables a box's owner. Under Wine without a window manager, the focus forced onto
  // that disabled window leaves Wine's own keyboard focus unsettled after the box (measured: in 2 of
  // 7 runs no key reached the program afterwards), so only the Linux program, whose shell does it, runs this.
  if (testingExe()) GTEST_SKIP() << "the system disables the box's owner; Wine's focus is unsettled after forcing it there";
  WindowInfo box, w;
  ASSERT_NO_FATAL_FAILURE(startWithRefusedDrawing(box));
  ASSERT_TRUE(session->findWindow(windowTitle, w)) << windowList();
  ASSERT_TRUE(session->focus(w.id)) << "the program's window never got the keyboard focus";
  session->pressKey("Escape", true);
  session->pressKey("Escape", false);
  ASSERT_TRUE(session->answerBox("Open drawing", "space")) << session->lastError() << windowList();
  ASSERT_NO_FATAL_FAILURE(expectProgramGoesOn());
}

}  // namespace
}  // namespace e2e
