// The allocation sweep: a fixed editing session (font loaded, a Bezier curve past 132 points, a
// Ferguson curve, an S, 200 curves at once, an F1 switch, the instruments on for a few frames among them,
// each drawing a construction, K and the F1 switch undone and redone, points dragged and carried in
// edit mode) replayed once for every allocation it makes,
// refusing exactly that one, and again refusing it and every later one; then with refusals at
// random. Every run must keep the model, free all it took and show only the expected boxes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "system/input_state.h"
#include "tests/soak/checked_run.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/font_folder.h"
#include "tests/support/input_driver.h"

namespace {

using inputDriver::Step;

// Pointer positions that differ from click to click, spread over the scene.
void clickAt(std::vector<Step>& steps, int k) {
  inputDriver::pointer(steps, (k * 37) % 800, (k * 53) % 600);
  inputDriver::tap(steps, vk::LeftButton);
  inputDriver::frame(steps);
}

void tapThenFrame(std::vector<Step>& steps, int code) {
  inputDriver::tap(steps, code);
  inputDriver::frame(steps);
}

// Ctrl with a key, then a frame: the history's undo (Z) or redo (Y).
void withControlThenFrame(std::vector<Step>& steps, int code) {
  inputDriver::keyDown(steps, vk::Control);
  inputDriver::tap(steps, code);
  inputDriver::keyUp(steps, vk::Control);
  inputDriver::frame(steps);
}

const std::vector<Step>& editingSession() {
  static const std::vector<Step> steps = [] {
    std::vector<Step> s;
    inputDriver::frame(s);
    inputDriver::tap(s, vk::One);
    tapThenFrame(s, vk::Space);
    for (int k = 0; k < 140; ++k) clickAt(s, k);  // past the 132 points of the exact evaluation
    tapThenFrame(s, vk::RightButton);
    inputDriver::frame(s);
    inputDriver::tap(s, vk::T);
    tapThenFrame(s, vk::C);
    tapThenFrame(s, vk::Right);
    inputDriver::tap(s, vk::T);
    tapThenFrame(s, vk::C);

    inputDriver::tap(s, vk::Two);
    tapThenFrame(s, vk::Space);
    for (int k = 0; k < 13; ++k) clickAt(s, 200 + k);
    inputDriver::tap(s, vk::T);  // the construction on in the save's frame: its strokes are kept too
    tapThenFrame(s, vk::S);  // a save of both curves, the Ferguson one open: its copy must touch nothing
    tapThenFrame(s, vk::T);
    tapThenFrame(s, vk::RightButton);
    tapThenFrame(s, vk::K);
    // K undone, done again, undone: the two curves back; then undo and redo of the finish.
    withControlThenFrame(s, vk::Z);
    withControlThenFrame(s, vk::Y);
    withControlThenFrame(s, vk::Z);
    withControlThenFrame(s, vk::Z);
    withControlThenFrame(s, vk::Y);
    tapThenFrame(s, vk::K);

    // 200 curves, the first ten Bezier curves, and five presses past the limit.
    inputDriver::tap(s, vk::One);
    for (int k = 0; k < 205; ++k) {
      if (k == 10) inputDriver::tap(s, vk::Two);
      tapThenFrame(s, vk::Space);
    }
    inputDriver::tap(s, vk::T);
    inputDriver::tap(s, vk::C);
    for (int k = 0; k < 3; ++k) clickAt(s, 400 + k);
    tapThenFrame(s, vk::RightButton);
    inputDriver::tap(s, vk::T);
    tapThenFrame(s, vk::C);

    tapThenFrame(s, vk::F1);  // teardown with 200 curves, then a new window and font
    withControlThenFrame(s, vk::Z);  // the 200 curves back in the new window
    clickAt(s, 450);                 // a click on the 200 again, and its undo
    withControlThenFrame(s, vk::Z);
    tapThenFrame(s, vk::K);
    tapThenFrame(s, vk::Space);
    for (int k = 0; k < 4; ++k) clickAt(s, 500 + k);
    // Edit mode: the first point dragged, the second picked up and put down, the move undone.
    tapThenFrame(s, vk::E);
    inputDriver::pointer(s, 100, 100);  // clickAt(s, 500)'s spot
    inputDriver::keyDown(s, vk::LeftButton);
    inputDriver::frame(s);
    inputDriver::pointer(s, 120, 130);
    inputDriver::frame(s);
    inputDriver::keyUp(s, vk::LeftButton);
    inputDriver::frame(s);
    inputDriver::pointer(s, 137, 153);  // clickAt(s, 501)'s spot
    tapThenFrame(s, vk::LeftButton);
    inputDriver::pointer(s, 160, 170);
    inputDriver::frame(s);
    tapThenFrame(s, vk::LeftButton);
    withControlThenFrame(s, vk::Z);
    tapThenFrame(s, vk::E);
    tapThenFrame(s, vk::K);
    inputDriver::frame(s);
    return s;
  }();
  return steps;
}

enum class Refusal { None, Only, From, Random };

struct Outcome {
  std::string failure;
  int64_t allocations;
  int64_t refused;
  int64_t frames;
  bool completed;  // the whole session ran; otherwise a creation failed and the program ended
};

Outcome runSession(Refusal refusal, int64_t n) {
  const std::vector<Step>& steps = editingSession();
  CheckedRun run;
  failingAllocation::resetCount();
  if (refusal == Refusal::Only) failingAllocation::refuseOnly(n);
  if (refusal == Refusal::From) failingAllocation::refuseFrom(n);
  if (refusal == Refusal::Random) failingAllocation::refuseAtRandom(static_cast<uint64_t>(n), 30);
  bool completed = run.start();
  for (size_t k = 0; completed && k < steps.size(); ++k) completed = run.step(steps[k]);
  run.finish();
  failingAllocation::allowAll();
  // The save's files, so that every run saves under the same number.
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("."))
    if (entry.path().filename().string().rfind("splinora-", 0) == 0) std::filesystem::remove(entry.path());
  return {run.failure(), failingAllocation::nothrowAllocations(), failingAllocation::refusals(), run.frames(),
          completed};
}

int64_t sessionAllocations() {
  static const int64_t total = [] {
    const Outcome dry = runSession(Refusal::None, 0);
    EXPECT_EQ(dry.failure, "");
    EXPECT_TRUE(dry.completed);
    return dry.allocations;
  }();
  return total;
}

// The sweep is split into shards so ctest can run them side by side.
constexpr int shards = 8;

class AllocationSweep : public ::testing::TestWithParam<std::tuple<Refusal, int>> {
 protected:
  FontFolder folder{"splinora-sweep-" + std::to_string(std::get<1>(GetParam())) +
                    (std::get<0>(GetParam()) == Refusal::Only ? "-only" : "-from")};
};

TEST_P(AllocationSweep, EveryRunEndsCleanAndKeepsTheModel) {
  const Refusal refusal = std::get<0>(GetParam());
  const int shard = std::get<1>(GetParam());
  const int64_t total = sessionAllocations();
  // The session must still allocate enough to sweep (the curves' arrays, the font, the construction's
  // scratch; the Bezier drawing itself no longer allocates): a session that stopped allocating would
  // prove nothing.
  ASSERT_GT(total, 500);
  int64_t runs = 0;
  int64_t completed = 0;
  for (int64_t n = 1 + shard; n <= total; n += shards) {
    const Outcome outcome = runSession(refusal, n);
    ++runs;
    if (outcome.completed) ++completed;
    ASSERT_EQ(outcome.failure, "") << "refusing allocation " << n << (refusal == Refusal::From ? " on" : "");
    // The session is the same up to the refusal, so the chosen allocation is always reached.
    if (refusal == Refusal::Only) {
      ASSERT_EQ(outcome.refused, 1) << "allocation " << n;
    } else {
      ASSERT_GE(outcome.refused, 1) << "allocation " << n;
    }
  }
  std::printf("sweep %s, shard %d of %d: %lld of %lld allocations refused in turn, %lld sessions completed\n",
              refusal == Refusal::Only ? "refusing one" : "refusing from one on", shard, shards,
              static_cast<long long>(runs), static_cast<long long>(total), static_cast<long long>(completed));
}

std::string shardName(const ::testing::TestParamInfo<std::tuple<Refusal, int>>& info) {
  return std::string(std::get<0>(info.param) == Refusal::Only ? "RefuseOnly" : "RefuseFrom") + "Shard" +
         std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Shards, AllocationSweep,
                         ::testing::Combine(::testing::Values(Refusal::Only, Refusal::From),
                                            ::testing::Range(0, shards)),
                         shardName);

TEST(AllocationSweepAtRandom, ThreePerCentRefusedEndsCleanAndKeepsTheModel) {
  FontFolder folder{"splinora-sweep-random"};
  int64_t completed = 0;
  int64_t refused = 0;
  constexpr int seeds = 40;
  for (int seed = 1; seed <= seeds; ++seed) {
    const Outcome outcome = runSession(Refusal::Random, seed);
    ASSERT_EQ(outcome.failure, "") << "seed " << seed;
    if (outcome.completed) ++completed;
    refused += outcome.refused;
  }
  EXPECT_GT(refused, seeds);  // a few in every session, on average
  std::printf("sweep at random (30 in 1000): %d seeds, %lld allocations refused, %lld sessions completed\n", seeds,
              static_cast<long long>(refused), static_cast<long long>(completed));
}

}  // namespace
