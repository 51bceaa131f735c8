// The save queue under the main loop: the frame with S goes on while the files are written, a second
// S waits behind the first and takes the next number, the notes and the saved files are handed back
// on the main thread in order, the end and the F1 switch wait for every queued save, and a copy of
// the curves that finds no memory says so and touches nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/main_loop.h"
#include "drawing/drawing_curves.h"
#include "editor/frame.h"
#include "sharing/save_drawing.h"
#include "sharing/save_queue.h"
#include "tests/support/editor_state.h"
#include "tests/support/fake_shell.h"
#include "tests/support/font_folder.h"

namespace {

namespace fs = std::filesystem;

// The scripted slow writer: each save waits at the start of its writing until the test opens the
// gate (or, for a save that must simply take a while, a fixed moment of its own).
std::mutex gateLock;
std::condition_variable gateChanged;
bool gateOpen = true;
int savesHeld = 0;
bool gateTimedOut = false;

void heldAtTheGate() {
  std::unique_lock<std::mutex> hold(gateLock);
  ++savesHeld;
  gateChanged.notify_all();
  // A deadline, so a frame that wrongly waited for the save fails the test instead of hanging it.
  if (!gateChanged.wait_for(hold, std::chrono::seconds(20), [] { return gateOpen; })) gateTimedOut = true;
}

void slowWriter() { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }

void openGate() {
  std::lock_guard<std::mutex> hold(gateLock);
  gateOpen = true;
  gateChanged.notify_all();
}

struct Handed {
  std::vector<std::string> paths;
  bool onMainThread;
};
std::vector<Handed> handed;
std::thread::id mainThread;

void recordHanded(const std::string* paths, int count) {
  handed.push_back({std::vector<std::string>(paths, paths + count), std::this_thread::get_id() == mainThread});
}

std::vector<std::string> savedNamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> namesOf(std::initializer_list<int> numbers) {
  std::vector<std::string> names;
  for (int number : numbers)
    for (const char* extension : {".png", ".splinora", ".svg"})
      names.push_back("splinora-00" + std::to_string(number) + extension);
  return names;
}

// The bottom row's note as the frame printed it.
std::string printedNote() {
  for (const GlCall& call : recordingGl::callsOf(GlOp::CallLists)) {
    const std::string text(call.bytes.begin(), call.bytes.end());
    if (text.rfind("Saved ", 0) == 0 || text.rfind("Not saved: ", 0) == 0) return text;
  }
  return "";
}

class SaveQueue : public ::testing::Test {
 protected:
  FontFolder folder{"splinora-save-queue-test"};
  fs::path saves = fs::current_path() / "saves";

  void SetUp() override {
    resetEditorState();
    fakeShell::reset();
    // A minute on from the test before, so that no note of its saves is still showing.
    static uint32_t clock = 100000;
    clock += 60000;
    fakePlatform::setMilliseconds(clock);
    fs::create_directories(saves);
    setSaveFolder(saves.string());
    handed.clear();
    mainThread = std::this_thread::get_id();
    setSavedFilesListener(recordHanded);
    gateOpen = true;
    savesHeld = 0;
    gateTimedOut = false;
    fakePlatform::queueAnswer(mb::IdNo);
    ASSERT_TRUE(startProgram());
    const Drawing drawing{{{Bezier, true, {100, 100, 200, 500, 400, 50, 700, 300}, {}},
                           {Ferguson, false, {50, 50, 300, 80}, {40, 200}}}};
    ASSERT_EQ(addDrawingCurves(drawing), AddResult::Added);
  }
  void TearDown() override {
    openGate();
    finishQueuedSaves();
    setSaveWritingHook(nullptr);
    setSavedFilesListener(nullptr);
    setSaveFolder("");
    if (fakeShell::windowOpen()) endProgram();
    resetEditorState();
  }

  static PassResult passWith(int key) {
    if (key != 0) setKeyState(key, true);
    recordingGl::reset();
    const PassResult result = runFramePass();
    if (key != 0) setKeyState(key, false);
    return result;
  }

  void expectHandedInOrder(std::initializer_list<int> numbers) {
    ASSERT_EQ(handed.size(), numbers.size());
    std::size_t k = 0;
    for (int number : numbers) {
      SCOPED_TRACE(number);
      const std::string stem = (saves / ("splinora-00" + std::to_string(number))).string();
      EXPECT_EQ(handed[k].paths, (std::vector<std::string>{stem + ".splinora", stem + ".svg", stem + ".png"}));
      EXPECT_TRUE(handed[k].onMainThread);
      ++k;
    }
  }
};

TEST_F(SaveQueue, TheFramesGoOnWhileASaveIsWrittenASecondSWaitsAndTheNotesComeInOrder) {
  setSaveWritingHook(heldAtTheGate);
  {
    std::lock_guard<std::mutex> hold(gateLock);
    gateOpen = false;
  }
  ASSERT_EQ(passWith(vk::S), PassResult::Continue);
  ASSERT_EQ(passWith(vk::S), PassResult::Continue);  // queued behind the first, which is held
  ASSERT_EQ(passWith(0), PassResult::Continue);
  {
    std::unique_lock<std::mutex> hold(gateLock);
    ASSERT_TRUE(gateChanged.wait_for(hold, std::chrono::seconds(20), [] { return savesHeld == 1; }));
  }
  EXPECT_TRUE(savedNamesIn(saves).empty());
  EXPECT_EQ(printedNote(), "");
  EXPECT_TRUE(handed.empty());
  EXPECT_TRUE(savesPending());

  // The curves change before the held save is written: it keeps what the frame of its S showed.
  deleteAllCurves();
  openGate();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (handed.size() < 2 && std::chrono::steady_clock::now() < deadline) passWith(0);
  EXPECT_FALSE(gateTimedOut);
  expectHandedInOrder({1, 2});
  EXPECT_EQ(savedNamesIn(saves), namesOf({1, 2}));
  const std::string first = (saves / "splinora-001.splinora").string();
  EXPECT_EQ(fs::file_size(first), fs::file_size(saves / "splinora-002.splinora"));
  EXPECT_GT(fs::file_size(first), std::string("splinora drawing 1\n").size());
  std::ifstream svg(saves / "splinora-002.svg");
  const std::string picture((std::istreambuf_iterator<char>(svg)), std::istreambuf_iterator<char>());
  EXPECT_NE(picture.find("M 101 500 C 201 100 401 550 701 300"), std::string::npos) << picture;
  passWith(0);
  EXPECT_EQ(printedNote().rfind("Saved splinora-002 .splinora .svg .png in ", 0), 0u) << printedNote();
  EXPECT_FALSE(savesPending());
}

TEST_F(SaveQueue, AHeldSaveKeepsTheLessonItsFrameShowed) {
  ASSERT_EQ(passWith(vk::T), PassResult::Continue);
  setSaveWritingHook(heldAtTheGate);
  {
    std::lock_guard<std::mutex> hold(gateLock);
    gateOpen = false;
  }
  ASSERT_EQ(passWith(vk::S), PassResult::Continue);
  {
    std::unique_lock<std::mutex> hold(gateLock);
    ASSERT_TRUE(gateChanged.wait_for(hold, std::chrono::seconds(20), [] { return savesHeld == 1; }));
  }
  // The lesson changes while the save waits to be written.
  passWith(vk::T);
  passWith(vk::F);
  passWith(vk::Right);
  openGate();
  finishQueuedSaves();
  std::ifstream in(saves / "splinora-001.splinora");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text,
            "splinora drawing 2\n"
            "bezier finished 100 100 200 500 400 50 700 300\n"
            "ferguson open 50 50 300 80 | 40 200\n"
            "lesson t 0.5 construction\n");
}

TEST_F(SaveQueue, EndingOrSwitchingWhileSavesAreQueuedWritesThemAllFirst) {
  struct Case {
    const char* name;
    int endingKey;
    PassResult result;
  };
  for (const Case& c : {Case{"Escape", vk::Escape, PassResult::Ended}, Case{"F1", vk::F1, PassResult::Continue}}) {
    SCOPED_TRACE(c.name);
    handed.clear();
    for (const fs::directory_entry& entry : fs::directory_iterator(saves)) fs::remove(entry.path());
    if (!fakeShell::windowOpen()) {
      fakePlatform::queueAnswer(mb::IdNo);
      ASSERT_TRUE(startProgram());
      const Drawing drawing{{{Bezier, false, {10, 10, 20, 590}, {}}}};
      ASSERT_EQ(addDrawingCurves(drawing), AddResult::Added);
    }
    setSaveWritingHook(slowWriter);
    ASSERT_EQ(passWith(vk::S), PassResult::Continue);
    ASSERT_EQ(passWith(vk::S), PassResult::Continue);
    ASSERT_EQ(passWith(c.endingKey), c.result);
    if (c.result == PassResult::Ended) endProgram();
    // Nothing waits to be written, each save's files are all there and no temporary is left.
    EXPECT_FALSE(savesPending());
    EXPECT_EQ(savedNamesIn(saves), namesOf({1, 2}));
    expectHandedInOrder({1, 2});
  }
}

TEST_F(SaveQueue, ACopyOfTheCurvesThatFindsNoMemorySaysSoAndTouchesNothing) {
  Drawing before;
  ASSERT_TRUE(drawingFromCurves(before));
  // The save's record, the frame's pixels, the curve records, their points: each refused in turn.
  for (int refused = 0; refused < 4; ++refused) {
    SCOPED_TRACE(refused);
    handed.clear();
    drawFrame();
    failingAllocation::failAfter(refused);
    startSave();
    failingAllocation::allowAll();
    finishQueuedSaves();
    recordingGl::reset();
    drawFrame();
    EXPECT_EQ(printedNote(), "Not saved: there is not enough memory");
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_TRUE(handed[0].paths.empty());
    EXPECT_TRUE(savedNamesIn(saves).empty());
    Drawing after;
    ASSERT_TRUE(drawingFromCurves(after));
    EXPECT_EQ(writeDrawingText(after), writeDrawingText(before));
  }
  saveDrawing();  // and with the memory back, the save is made
  EXPECT_EQ(savedNamesIn(saves), namesOf({1}));
}

}  // namespace
