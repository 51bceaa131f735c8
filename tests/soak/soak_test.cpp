// The soak: a long seeded stream of random input, the instruments' and the history's keys among it, through the real
// main-loop pass, with the model, the OpenGL rules and the heap checked after every frame. CI runs two streams of a
// bounded length side by side; SPLINORA_SOAK_FRAMES sets the frames of each and
// SPLINORA_SOAK_SEED the first seed, for a full run (docs/reliability.md).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/curve.h"
#include "instruments/instrument_state.h"
#include "system/input_state.h"
#include "system/opengl.h"
#include "tests/soak/checked_run.h"
#include "tests/support/fake_shell.h"
#include "tests/support/font_folder.h"
#include "tests/support/input_driver.h"
#include "tests/support/rule_checking_gl.h"

namespace {

int64_t fromEnvironment(const char* name, int64_t fallback) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return fallback;
  return std::strtoll(value, nullptr, 10);
}

class Soak : public ::testing::TestWithParam<int> {};

TEST_P(Soak, RandomInputKeepsTheProgramEqualToItsModel) {
  const int64_t frames = fromEnvironment("SPLINORA_SOAK_FRAMES", 12000);
  const auto seed = static_cast<uint64_t>(fromEnvironment("SPLINORA_SOAK_SEED", 1) + GetParam());
  FontFolder folder{"splinora-soak-" + std::to_string(GetParam())};
  std::vector<inputDriver::Step> steps;
  steps.reserve(256);  // before the run measures the heap it starts from

  const auto began = std::chrono::steady_clock::now();
  CheckedRun run;
  ASSERT_TRUE(run.start()) << run.failure();
  inputDriver::RandomInput input(seed, true);
  int64_t starts = 1;
  size_t mostCurves = 0;
  size_t longest = 0;
  int64_t constructionFrames = 0;
  int64_t curvatureFrames = 0;
  while (run.frames() < frames && run.failure().empty()) {
    steps.clear();
    input.nextFrame(steps);
    for (const inputDriver::Step& step : steps) {
      if (!run.running()) {  // Escape ended the program: start it again, as a user would
        ASSERT_TRUE(run.start()) << run.failure();
        ++starts;
      }
      run.step(step);
    }
    if (run.model().slotCount() > mostCurves) mostCurves = run.model().slotCount();
    if (run.model().longestCurve() > longest) longest = run.model().longestCurve();
    constructionFrames += instrumentState.construction ? 1 : 0;
    curvatureFrames += instrumentState.curvature ? 1 : 0;
  }
  const int64_t windowsOpened = fakeShell::count("open");
  run.finish();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

  EXPECT_EQ(run.failure(), "") << "seed " << seed << ", phase " << inputDriver::phaseName(input.phase());
  std::printf("soak: seed %llu, %lld passes (%lld of them minimised) in %.1f s, %lld phases, %lld windows opened, "
              "%lld starts, %zu curves at most, longest curve %zu points, %lld frames with T on, %lld with C on, "
              "%lld OpenGL calls, %lld heap checks, %lld undos that brought a drawing back, %lld points moved by hand\n",
              static_cast<unsigned long long>(seed), static_cast<long long>(run.frames()),
              static_cast<long long>(run.minimisedPasses()), seconds,
              static_cast<long long>(input.phasesBegun()), static_cast<long long>(windowsOpened),
              static_cast<long long>(starts), mostCurves, longest, static_cast<long long>(constructionFrames),
              static_cast<long long>(curvatureFrames), static_cast<long long>(ruleCheckingGl::counts().calls),
              static_cast<long long>(run.heapChecks()), static_cast<long long>(run.model().undosMade()),
              static_cast<long long>(run.model().movesMade()));

  // A run long enough to pass the fixed opening phases must have met each of them.
  if (frames >= 10000) {
    EXPECT_EQ(mostCurves, 200u);
    EXPECT_GE(longest, 1000u);
    EXPECT_GE(windowsOpened, 3);
    EXPECT_GT(run.heapChecks(), 10);
    EXPECT_GT(constructionFrames, 100);
    EXPECT_GT(curvatureFrames, 100);
    EXPECT_GT(run.model().undosMade(), 20);
    EXPECT_GT(run.model().movesMade(), 5);
  }
}

INSTANTIATE_TEST_SUITE_P(Streams, Soak, ::testing::Values(0, 1));

// The checks must see a fault when there is one: each tampering below, made between two frames
// of a short run, is a fault of the kind the soak exists to catch.
char* leakedBlock = nullptr;

struct Tampering {
  const char* name;
  void (*apply)();
  const char* reported;  // a part of the failure text
};

const Tampering tamperings[] = {
    {"a stored point moved", [] { curves[0]->points[0].x += 1.0f; }, "slot 0: points[0]"},
    {"a tangent vector turned", [] { curves[1]->tangents[0].y += 1.0f; }, "slot 1: tangents[0]"},
    {"a curve finished by itself", [] { curves[0]->finished = true; }, "slot 0 finished 1, not 0"},
    {"the next type changed", [] { newCurveType = Bezier; }, "newCurveType 1, not 2"},
    {"the construction switched on by itself", [] { instrumentState.construction = true; },
     "instruments T 1 C 0, not 0 0"},
    {"a key written past the messages", [] { keys.down[vk::K] = 1; }, "before the pass key 75 is 1"},
    {"a block the program never frees", [] { leakedBlock = new (std::nothrow) char[16]; },
     "16 more than at the start"},
    {"a glBegin left open", [] { glBegin(GL_LINES); }, "glClear: called between glBegin and glEnd"},
};

TEST(SoakChecks, EachFaultPlantedBetweenFramesIsReported) {
  FontFolder folder{"splinora-soak-checks"};
  std::vector<inputDriver::Step> before;
  inputDriver::tap(before, vk::Space);
  inputDriver::tap(before, vk::Two);
  inputDriver::frame(before);  // a Bezier curve in slot 0
  inputDriver::tap(before, vk::Space);
  inputDriver::frame(before);  // a Ferguson curve in slot 1
  for (int k = 0; k < 2; ++k) {
    inputDriver::pointer(before, 100 + 50 * k, 200);
    inputDriver::tap(before, vk::LeftButton);
    inputDriver::frame(before);
  }
  std::vector<inputDriver::Step> after;
  inputDriver::frame(after);
  inputDriver::tap(after, vk::K);  // an empty set: the heap is compared
  inputDriver::frame(after);

  for (const Tampering& tampering : tamperings) {
    CheckedRun run;
    ASSERT_TRUE(run.start());
    for (const inputDriver::Step& step : before) run.step(step);
    ASSERT_EQ(run.failure(), "") << tampering.name;
    tampering.apply();
    for (const inputDriver::Step& step : after) run.step(step);
    run.finish();
    EXPECT_NE(run.failure().find(tampering.reported), std::string::npos)
        << tampering.name << ": " << run.failure();
    delete[] leakedBlock;
    leakedBlock = nullptr;
  }
}

}  // namespace
