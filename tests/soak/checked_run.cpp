// The checked run: the program's main-loop passes with the model, OpenGL, box and heap checks.
#include "tests/soak/checked_run.h"

#include <sstream>
#include <thread>
#include <vector>

#include "app/main_loop.h"
#include "app/shell.h"
#include "editor/curve.h"
#include "history/curve_history.h"
#include "instruments/curvature_drawing.h"
#include "instruments/instrument_state.h"
#include "sharing/save_queue.h"
#include "system/input_state.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/fake_platform.h"
#include "tests/support/fake_shell.h"
#include "tests/support/rule_checking_gl.h"

#include "tests/support/sanitizer_heap.h"

namespace {

const char* const readerOutOfMemory = "Out of memory.";
const char* const readerCannotOpen = "Failed to open DIB file data/font.bmp.\n";
const char* const fontFailed = "Chyba na\xE8\xEDtania obr\xE1zka.";
// The literal is split because the c after \xE1 is itself a hex digit and would be read as part of
// the escape.
const char* const initFailed = "Chyba pri inicializ\xE1" "cii.";

// A std::string keeps short texts inside itself; longer ones own a heap block of capacity + 1.
int64_t stringHeap(const std::string& s) {
  // An empty string's capacity is the room inside the object. If that is 15, a capacity of 30
  // means a heap block of 31 bytes, and 15 counts as 0.
  return s.capacity() > std::string().capacity() ? static_cast<int64_t>(s.capacity()) + 1 : 0;
}

}  // namespace

int64_t programHeapBytes() {
#ifdef SPLINORA_SANITIZER_HEAP
  // The boxes are read and forgotten after each pass, so only the shell's log is left to subtract.
  std::vector<ShownMessageBox>().swap(fakePlatform::shownBoxes());
  const std::vector<std::string>& log = fakeShell::calls();
  int64_t harness = static_cast<int64_t>(log.capacity() * sizeof(std::string));
  for (const std::string& entry : log) harness += stringHeap(entry);
  // The history's steps are the program's too, and outlive the curves they bring back.
  int64_t history = 0;
  visitHistoryBlocks(
      [](const void* block, void* total) {
        *static_cast<int64_t*>(total) += static_cast<int64_t>(__sanitizer_get_allocated_size(block));
      },
      &history);
  return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes()) - harness - history;
#else
  return -1;
#endif
}

CheckedRun::CheckedRun() {
  failingAllocation::allowAll();
  deleteAllCurves();
  newCurveType = Bezier;
  resetKeyTable();
  resetInstruments();
  fakePlatform::reset();
  fakeShell::reset();
  ruleCheckingGl::reset();
  model_.reset();
  // The first thread of a process leaves a block behind in the C library's cache of thread stacks,
  // for the next thread to reuse; S's save queue starts one, so one is made and joined before the
  // heap is counted.
  std::thread([] {}).join();
  heapAtStart_ = programHeapBytes();
}

void CheckedRun::fail(const std::string& what) {
  // Only the first failure is kept, since later ones may just follow from it. The stored text can
  // itself take heap, which would upset later heap checks.
  if (!failure_.empty()) return;
  std::ostringstream s;
  s << "frame " << frames_ << ": " << what;
  failure_ = s.str();
}

void CheckedRun::checkHeap(const char* when) {
  const int64_t program = programHeapBytes();
  const int64_t now = program < 0 ? program : program - model_.historyHeap();
  if (now < 0) return;
  ++heapChecks_;
  if (now != heapAtStart_) {
    std::ostringstream s;
    s << "heap " << when << " is " << now << " bytes, " << (now - heapAtStart_) << " more than at the start";
    fail(s.str());
  }
}

// Boxes appear only when a creation fails for want of memory: perhaps the reader's own, then
// the font's and the set-up's, in that order.
std::string CheckedRun::checkBoxes(bool creationFailed) {
  std::vector<ShownMessageBox>& boxes = fakePlatform::shownBoxes();
  std::string problem;
  if (!creationFailed) {
    if (!boxes.empty()) problem = "a box \"" + boxes.front().text + "\" with no failed creation";
  } else if (boxes.size() < 2 || boxes.size() > 3) {
    problem = "a failed creation showed " + std::to_string(boxes.size()) + " boxes";
  } else {
    // Counted from the end because the reader's box is optional: of three boxes the font's is
    // index 1 and the set-up's 2, of two they are 0 and 1.
    const size_t n = boxes.size();
    if (boxes[n - 2].text != fontFailed || boxes[n - 2].caption != "data/font.bmp" ||
        boxes[n - 1].text != initFailed || boxes[n - 1].caption != "ERROR")
      problem = "a failed creation's last boxes are \"" + boxes[n - 2].text + "\", \"" + boxes[n - 1].text + "\"";
    else if (n == 3 && boxes[0].text != readerOutOfMemory && boxes[0].text != readerCannotOpen)
      problem = "the reader said \"" + boxes[0].text + "\"";
  }
  // The swap gives the vector's memory back, where clear() would keep its capacity, and leaves the
  // next call only new boxes to judge.
  std::vector<ShownMessageBox>().swap(boxes);
  return problem;
}

bool CheckedRun::start() {
  fakePlatform::queueAnswer(mb::IdYes);
  const int64_t refusedBefore = failingAllocation::refusals();
  running_ = startProgram();
  // The model keeps a whole copy of the drawing for each step: the runs keep fewer steps.
  if (running_) startCurveHistory({static_cast<int32_t>(CurveModel::historySteps), defaultHistoryLimits.bytes});
  std::vector<ShownMessageBox>& boxes = fakePlatform::shownBoxes();
  if (boxes.empty() || boxes.front().text != "Would You Like To Run In Fullscreen Mode?")
    fail("the start-up question was not asked");
  else
    boxes.erase(boxes.begin());
  if (!running_) {
    ++creationsFailed_;
    if (failingAllocation::refusals() == refusedBefore) fail("the start failed with no allocation refused");
  }
  const std::string shown = checkBoxes(!running_);
  if (!shown.empty()) fail(shown);
  if (running_ && !fakeShell::windowOpen()) fail("started without a window");
  if (!running_) finish();
  return running_;
}

bool CheckedRun::step(const inputDriver::Step& s) {
  if (!running_) return false;
  if (s.kind == inputDriver::StepKind::KeyDown || s.kind == inputDriver::StepKind::KeyUp)
    model_.keyMessage(s.a, s.kind == inputDriver::StepKind::KeyDown);
  else if (s.kind == inputDriver::StepKind::Pointer)
    model_.pointerMoved(s.a, s.b);
  else if (s.kind == inputDriver::StepKind::Activate)
    model_.activated(s.a != 0);
  if (s.kind != inputDriver::StepKind::Frame) {
    inputDriver::apply(s);
    return true;
  }

  const std::string keysBefore = model_.checkBeforePass();
  if (!keysBefore.empty()) fail(keysBefore);
  const int64_t refusedBefore = failingAllocation::refusals();
  const ruleCheckingGl::Counts countsBefore = ruleCheckingGl::counts();
  const PassResult result = inputDriver::apply(s);
  // A save the pass queued is written and handed back before the checks, so the heap and the
  // refusals they look at are the pass's own and no save is still at work on another thread.
  finishQueuedSaves();
  ++frames_;
  afterFrame(result, refusedBefore, countsBefore);
  if (result == PassResult::CreationFailed) {
    ++creationsFailed_;
    running_ = false;
    finish();
  } else if (result == PassResult::Ended) {
    finish();
  }
  return running_;
}

void CheckedRun::afterFrame(PassResult result, int64_t refusedBefore, const ruleCheckingGl::Counts& before) {
  const int64_t refused = failingAllocation::refusals() - refusedBefore;
  const bool drew = model_.drawsFrames();
  if (!drew) ++minimisedPasses_;
  const std::string model = model_.afterPass(refused, result);
  if (!model.empty()) fail(model);
  if (ruleCheckingGl::violations() != 0) fail("OpenGL: " + ruleCheckingGl::firstViolation());
  const std::string between = ruleCheckingGl::checkBetweenFrames();
  if (!between.empty()) fail("OpenGL after the pass: " + between);
  const ruleCheckingGl::Counts after = ruleCheckingGl::counts();
  if (after.clears - before.clears != (drew ? 1 : 0))
    fail(drew ? "the pass did not draw exactly one frame" : "a frame was drawn while minimised");
  // The picture's shape: exact, or with a refused scratch block, some Bezier batches missing. Beyond
  // it, while C is on, each point at t may add its tangent and normal (4 line vertices) and, only
  // with them, its osculating circle.
  const ruleCheckingGl::LineDrawing drawn = after.drawn - before.drawn;
  const ruleCheckingGl::LineDrawing nothing = {0, 0, 0, 0};
  const ruleCheckingGl::LineDrawing expected = drew ? model_.expectedDrawing() : nothing;
  const int64_t marksAtMost = drew ? model_.tangentMarksAtMost() : 0;
  const ruleCheckingGl::LineDrawing extra = drawn - expected;
  const int64_t marks = extra.lineBatches;
  constexpr int64_t circleVertices = circlePieces + 1;
  const bool marksFit = marks >= 0 && marks <= marksAtMost && extra.lineVertices == 4 * marks;
  const bool exact = marksFit && extra.strips >= 0 && extra.strips <= marks &&
                     extra.stripVertices == circleVertices * extra.strips;
  const bool fewer = marksFit && drawn.strips <= expected.strips + marks &&
                     drawn.stripVertices <= expected.stripVertices + circleVertices * marks;
  if (model_.drawingKnown() && (refused == 0 ? !exact : !fewer))
    fail("drew " + ruleCheckingGl::describe(drawn) + ", not " + ruleCheckingGl::describe(expected) + " and up to " +
         std::to_string(marksAtMost) + " tangent marks");
  if (result == PassResult::CreationFailed && refused == 0) fail("an F1 switch failed with no allocation refused");
  const std::string boxes = checkBoxes(result == PassResult::CreationFailed);
  if (!boxes.empty()) fail(boxes);
  if (result != PassResult::CreationFailed) {
    if (!fakeShell::windowOpen()) fail("no window after the pass");
    if (fakeShell::pointerShowCount() != -1) fail("the pointer is not hidden once while the window is open");
  }
  // With no curve left the program holds nothing on the heap but its history (what K or an F1 switch
  // deleted, to bring it back): what a pass allocates it frees.
  if (model_.slotCount() == 0) checkHeap("with no curves");
}

void CheckedRun::finish() {
  // Makes a second call harmless to the program: a test may call finish after step already has,
  // and then only the checks repeat.
  if (running_) {
    endProgram();
    running_ = false;
  }
  model_.programEnded();
  if (curveCount != 0) fail("curves left after the end");
  if (fakeShell::windowOpen()) fail("a window left after the end");
  const std::string between = ruleCheckingGl::checkBetweenFrames();
  if (!between.empty()) fail("OpenGL after the end: " + between);
  const std::string boxes = checkBoxes(false);
  if (!boxes.empty()) fail("at the end: " + boxes);
  // Last, after the model has dropped its slots and checkBoxes has freed the boxes.
  checkHeap("after the end");
}
