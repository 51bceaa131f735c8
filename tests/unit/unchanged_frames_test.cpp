// A long seeded stream of input through the real main-loop passes makes exactly the OpenGL calls
// it made before the instruments existed: the hash of the whole call stream is pinned, and keys
// that only move t (arrows, Shift, P) leave it as it is.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "app/main_loop.h"
#include "app/shell.h"
#include "system/input_state.h"
#include "tests/support/editor_state.h"
#include "tests/support/fake_shell.h"
#include "tests/support/font_folder.h"
#include "tests/support/input_driver.h"
#include "tests/support/seeded_random.h"

namespace {

// A 64-bit hash over every field of every call, a word at a time, so a changed argument, bit or
// order shows.
class CallHash {
 public:
  void add(const std::vector<GlCall>& calls) {
    for (const GlCall& c : calls) {
      addWord(static_cast<uint64_t>(c.op));
      for (int64_t v : c.i) addWord(static_cast<uint64_t>(v));
      uint32_t floatBits[4];
      std::memcpy(floatBits, c.f, sizeof floatBits);
      addWord(floatBits[0] | uint64_t{floatBits[1]} << 32);
      addWord(floatBits[2] | uint64_t{floatBits[3]} << 32);
      uint64_t doubleBits[6];
      std::memcpy(doubleBits, c.d, sizeof doubleBits);
      for (uint64_t v : doubleBits) addWord(v);
      addWord(c.bytes.size());
      for (unsigned char b : c.bytes) addWord(b);
      ++count_;
    }
  }
  uint64_t value() const { return hash_; }
  int64_t count() const { return count_; }

 private:
  void addWord(uint64_t v) {
    hash_ = (hash_ ^ v) * 0x9E3779B97F4A7C15ull;
    hash_ ^= hash_ >> 29;
  }
  uint64_t hash_ = 0xcbf29ce484222325ull;
  int64_t count_ = 0;
};

// Keys that, with every instrument off, no curve focused and edit mode off, change nothing that is drawn.
constexpr int leftArrow = vk::Left;
constexpr int rightArrow = vk::Right;
constexpr int shiftKey = vk::Shift;
constexpr int playKey = vk::P;

// Adds, before the frame the random stream ends each batch with, taps of the keys that only move t.
void addInertKeys(std::vector<inputDriver::Step>& steps, uint64_t& state) {
  const inputDriver::Step frameStep = steps.back();
  steps.pop_back();
  const uint64_t r = nextSeededRandom(state) % 1000;
  if (r < 40) inputDriver::tap(steps, leftArrow);
  if (r >= 40 && r < 80) inputDriver::tap(steps, rightArrow);
  if (r >= 80 && r < 100) {
    inputDriver::keyDown(steps, shiftKey);
    inputDriver::tap(steps, r % 2 == 0 ? leftArrow : rightArrow);
    inputDriver::keyUp(steps, shiftKey);
  }
  if (r >= 100 && r < 110) inputDriver::tap(steps, playKey);
  // Z and Y without Ctrl, and Ctrl alone: no undo, no redo, nothing drawn.
  if (r >= 110 && r < 130) inputDriver::tap(steps, vk::Z);
  if (r >= 130 && r < 150) inputDriver::tap(steps, vk::Y);
  if (r >= 150 && r < 160) inputDriver::tap(steps, vk::Control);
  // Presentation mode with nothing of the lesson on widens nothing and draws nothing.
  if (r >= 160 && r < 180) inputDriver::tap(steps, vk::L);
  steps.push_back(frameStep);
}

struct StreamResult {
  uint64_t hash;
  int64_t calls;
  int64_t frames;
  int64_t starts;
};

// Runs `frames` passes of the seeded stream from a fresh start, hashing the calls of each pass.
// Escape ends the program; it is started again, as the soak does.
StreamResult runStream(uint64_t seed, int64_t frames, bool withInertKeys, int64_t firstTFrame = -1) {
  resetEditorState();
  fakeShell::reset();
  fullscreen = true;
  active = true;
  CallHash hash;
  int64_t starts = 0;
  const auto start = [&] {
    fakePlatform::queueAnswer(mb::IdYes);
    EXPECT_TRUE(startProgram());
    ++starts;
    hash.add(recordingGl::calls());
    recordingGl::calls().clear();
  };
  start();
  inputDriver::RandomInput input(seed);
  uint64_t inertState = seed ^ 0x5eedull;
  std::vector<inputDriver::Step> steps;
  int64_t frame = 0;
  while (frame < frames) {
    steps.clear();
    input.nextFrame(steps);
    if (withInertKeys) addInertKeys(steps, inertState);
    if (frame == firstTFrame)
      steps.insert(steps.end() - 1, {{inputDriver::StepKind::KeyDown, vk::T, 0}, {inputDriver::StepKind::KeyUp, vk::T, 0}});
    for (const inputDriver::Step& step : steps) {
      if (step.kind == inputDriver::StepKind::Frame) {
        // A clock that moves as frames do, so the frame-rate text varies through the stream.
        fakePlatform::setCounter(frame * 16667 + (frame % 7) * 911);
        const PassResult pass = inputDriver::apply(step);
        ++frame;
        hash.add(recordingGl::calls());
        recordingGl::calls().clear();
        if (pass == PassResult::Ended) {
          endProgram();
          hash.add(recordingGl::calls());
          recordingGl::calls().clear();
          start();
        }
        EXPECT_NE(pass, PassResult::CreationFailed) << "frame " << frame;
      } else {
        inputDriver::apply(step);
      }
    }
  }
  endProgram();
  hash.add(recordingGl::calls());
  recordingGl::calls().clear();
  resetEditorState();
  return {hash.value(), hash.count(), frame, starts};
}

constexpr uint64_t streamSeed = 29;
constexpr int64_t streamFrames = 4500;

// Taken from the program before the instruments, with this stream: its every call, every frame.
constexpr uint64_t callsBefore = 0xc625906717078720ull;
constexpr int64_t callCountBefore = 41786087;

class UnchangedFrames : public ::testing::Test {
 protected:
  FontFolder folder{"splinora-unchanged-frames-test"};
};

TEST_F(UnchangedFrames, ASeededStreamMakesTheCallsOfBeforeAndKeysThatOnlyMoveTChangeNone) {
  const StreamResult plain = runStream(streamSeed, streamFrames, false);
  EXPECT_EQ(plain.frames, streamFrames);
  EXPECT_GT(plain.starts, 1) << "the stream should meet Escape and start again";
  EXPECT_EQ(plain.calls, callCountBefore);
  EXPECT_EQ(plain.hash, callsBefore) << std::hex << plain.hash << std::dec << " over " << plain.calls << " calls";

  const StreamResult inert = runStream(streamSeed, streamFrames, true);
  EXPECT_EQ(inert.calls, plain.calls);
  EXPECT_EQ(inert.hash, plain.hash);
}

// The hash sees what the instruments draw: the same stream with T pressed once on the way differs.
TEST_F(UnchangedFrames, TheHashSeesTheConstructionOnceTIsPressed) {
  const StreamResult off = runStream(streamSeed, 600, false);
  const StreamResult withT = runStream(streamSeed, 600, false, 300);
  EXPECT_NE(withT.hash, off.hash);
  EXPECT_GT(withT.calls, off.calls);
}

}  // namespace
