// The scripted input driver and its seeded random stream.
#include "tests/support/input_driver.h"

#include <limits>

#include "app/shell.h"
#include "system/input_state.h"
#include "tests/support/fake_platform.h"
#include "tests/support/seeded_random.h"

namespace inputDriver {

void keyDown(std::vector<Step>& steps, int code) { steps.push_back({StepKind::KeyDown, code, 0}); }
void keyUp(std::vector<Step>& steps, int code) { steps.push_back({StepKind::KeyUp, code, 0}); }
void tap(std::vector<Step>& steps, int code) {
  keyDown(steps, code);
  keyUp(steps, code);
}
void pointer(std::vector<Step>& steps, int32_t x, int32_t y) { steps.push_back({StepKind::Pointer, x, y}); }
void activate(std::vector<Step>& steps, bool notMinimised) {
  steps.push_back({StepKind::Activate, notMinimised ? 1 : 0, 0});
}
void frame(std::vector<Step>& steps) { steps.push_back({StepKind::Frame, 0, 0}); }

PassResult apply(const Step& step) {
  switch (step.kind) {
    case StepKind::KeyDown:
      setKeyState(static_cast<uint64_t>(step.a), true);
      break;
    case StepKind::KeyUp:
      setKeyState(static_cast<uint64_t>(step.a), false);
      break;
    case StepKind::Pointer:
      fakePlatform::setPointer(step.a, step.b);
      break;
    case StepKind::Activate:
      active = step.a != 0;
      break;
    case StepKind::Frame:
      return runFramePass();
  }
  return PassResult::Continue;
}

const char* phaseName(Phase phase) {
  switch (phase) {
    case Phase::Mixed:
      return "mixed";
    case Phase::Crowd:
      return "crowd";
    case Phase::LongBezier:
      return "long Bezier";
    case Phase::LongFerguson:
      return "long Ferguson";
    case Phase::Lifecycle:
      return "lifecycle";
    case Phase::Count:
      break;
  }
  return "?";
}

namespace {

constexpr Phase openingPhases[] = {Phase::Mixed,     Phase::Crowd,        Phase::LongBezier,
                                   Phase::Lifecycle, Phase::LongFerguson, Phase::Mixed};
constexpr int64_t openingCount = sizeof openingPhases / sizeof openingPhases[0];

// Pointer values where arithmetic on them is most likely to go wrong.
constexpr int32_t extremes[] = {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                                std::numeric_limits<int32_t>::min() + 1, -1, 0, 599, 600, 799, 800};

}  // namespace

RandomInput::RandomInput(uint64_t seed, bool instrumentKeys) : state_(seed), instrumentKeys_(instrumentKeys) {}

uint64_t RandomInput::next() { return nextSeededRandom(state_); }

int64_t RandomInput::below(int64_t bound) { return static_cast<int64_t>(next() % static_cast<uint64_t>(bound)); }
bool RandomInput::chance(int perThousand) { return below(1000) < perThousand; }

void RandomInput::randomPointer(std::vector<Step>& steps) {
  const int64_t kind = below(100);
  if (kind < 75) {  // on the scene
    x_ = static_cast<int32_t>(below(800));
    y_ = static_cast<int32_t>(below(600));
  } else if (kind < 87) {  // off the scene, as a windowed pointer can be
    x_ = static_cast<int32_t>(below(6001) - 3000);
    y_ = static_cast<int32_t>(below(6001) - 3000);
  } else if (kind < 95) {  // anywhere a 32-bit position can be
    x_ = static_cast<int32_t>(static_cast<uint32_t>(next()));
    y_ = static_cast<int32_t>(static_cast<uint32_t>(next()));
  } else {
    x_ = extremes[below(sizeof extremes / sizeof extremes[0])];
    y_ = extremes[below(sizeof extremes / sizeof extremes[0])];
  }
  pointer(steps, x_, y_);
}

void RandomInput::beginPhase(std::vector<Step>& steps) {
  phase_ = phasesBegun_ < openingCount ? openingPhases[phasesBegun_]
                                       : static_cast<Phase>(below(static_cast<int64_t>(Phase::Count)));
  ++phasesBegun_;
  phaseFrame_ = 0;
  switch (phase_) {
    case Phase::Mixed:
      framesLeft_ = 500 + below(2500);
      break;
    case Phase::Crowd:
      framesLeft_ = 230 + below(60);
      break;
    case Phase::LongBezier:
    case Phase::LongFerguson:
      framesLeft_ = 1000 + below(2500);
      break;
    case Phase::Lifecycle:
      framesLeft_ = 20 + below(40);
      break;
    case Phase::Count:
      break;
  }
  // Held buttons and keys are let go between phases, so each phase starts from its own input.
  if (leftHeld_) keyUp(steps, vk::LeftButton);
  if (rightHeld_) keyUp(steps, vk::RightButton);
  if (helpHeld_) keyUp(steps, vk::H);
  if (shiftHeld_) keyUp(steps, vk::Shift);
  if (instrumentHelpHeld_) keyUp(steps, vk::I);
  if (leftArrowHeld_) keyUp(steps, vk::Left);
  if (minimised_) activate(steps, true);
  leftHeld_ = rightHeld_ = helpHeld_ = shiftHeld_ = instrumentHelpHeld_ = leftArrowHeld_ = minimised_ = false;
  // Edit mode belongs to the mixed phases: the others build curves with their clicks.
  if (editOn_) tap(steps, vk::E);
  editOn_ = false;
}

// The instruments' keys, `scale` times as often as in a mixed frame (0: none at all).
void RandomInput::instrumentKeys(std::vector<Step>& steps, int scale) {
  if (!instrumentKeys_ || scale == 0) return;
  // Not while minimised, where two taps would make one press: so T's state is known here.
  if (!minimised_ && chance(12 * scale)) {
    tap(steps, vk::T);
    constructionOn_ = !constructionOn_;
  }
  if (!minimised_ && chance(12 * scale)) tap(steps, vk::C);
  if (chance(8 * scale)) tap(steps, vk::P);
  if (chance(30 * scale)) tap(steps, vk::Right);
  if (chance(30 * scale)) tap(steps, vk::Left);
  if (chance(10 * scale)) {  // held over frames: it acts once, as a key without auto-repeat does
    leftArrowHeld_ ? keyUp(steps, vk::Left) : keyDown(steps, vk::Left);
    leftArrowHeld_ = !leftArrowHeld_;
  }
  // The lesson's keys: F (Shift+F while Shift is held), the inset, presentation mode.
  if (!minimised_ && chance(10 * scale)) tap(steps, vk::F);
  if (!minimised_ && chance(5 * scale)) tap(steps, vk::B);
  if (chance(5 * scale)) tap(steps, vk::L);
  if (chance(20 * scale)) {
    shiftHeld_ ? keyUp(steps, vk::Shift) : keyDown(steps, vk::Shift);
    shiftHeld_ = !shiftHeld_;
  }
  if (chance(10 * scale)) {
    instrumentHelpHeld_ ? keyUp(steps, vk::I) : keyDown(steps, vk::I);
    instrumentHelpHeld_ = !instrumentHelpHeld_;
  }
  // The history: Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z, Ctrl held over the key's press; Shift may be held
  // already, which turns Ctrl+Z into a redo.
  if (chance(21 * scale)) {
    const int64_t which = below(21);
    keyDown(steps, vk::Control);
    const bool addShift = which >= 18 && !shiftHeld_;
    if (addShift) keyDown(steps, vk::Shift);
    tap(steps, which < 12 || which >= 18 ? vk::Z : vk::Y);
    if (addShift) keyUp(steps, vk::Shift);
    keyUp(steps, vk::Control);
  }
  // Keeping the drawing rides along: Backspace often, S (which writes three files) now and then.
  if (chance(15 * scale)) tap(steps, vk::Back);
  if (chance(1 * scale)) tap(steps, vk::S);
}

void RandomInput::mixedFrame(std::vector<Step>& steps) {
  if (chance(600)) randomPointer(steps);
  // In edit mode the pointer goes back now and then to near where an earlier click was, where a
  // handle may stand, so presses take points and drag or carry them.
  if (editOn_ && chance(500)) {
    const Spot& s = clicked_[static_cast<size_t>(below(clickedCount))];
    x_ = static_cast<int32_t>(static_cast<int64_t>(s.x) + below(13) - 6);  // wraps at the 32-bit edges
    y_ = static_cast<int32_t>(static_cast<int64_t>(s.y) + below(13) - 6);
    pointer(steps, x_, y_);
  }
  if (chance(250)) {
    tap(steps, vk::LeftButton);
    if (instrumentKeys_ && !editOn_) clicked_[static_cast<size_t>(below(clickedCount))] = {x_, y_};
  }
  if (chance(30)) {
    leftHeld_ ? keyUp(steps, vk::LeftButton) : keyDown(steps, vk::LeftButton);
    leftHeld_ = !leftHeld_;
  }
  if (chance(60)) tap(steps, vk::Space);
  if (chance(5)) keyDown(steps, vk::Space);  // an auto-repeated down with no up yet
  if (chance(40)) tap(steps, vk::One);
  if (chance(40)) tap(steps, vk::Two);
  if (chance(30)) tap(steps, vk::RightButton);
  if (chance(10)) {
    rightHeld_ ? keyUp(steps, vk::RightButton) : keyDown(steps, vk::RightButton);
    rightHeld_ = !rightHeld_;
  }
  if (chance(15)) tap(steps, vk::K);
  if (chance(30)) {
    helpHeld_ ? keyUp(steps, vk::H) : keyDown(steps, vk::H);
    helpHeld_ = !helpHeld_;
  }
  if (chance(3)) tap(steps, vk::F1);
  // Edit mode now and then, with the soak's keys: the clicks and held buttons then take handles.
  if (instrumentKeys_ && !minimised_ && chance(10)) {
    tap(steps, vk::E);
    editOn_ = !editOn_;
  }
  if (chance(1)) {
    tap(steps, vk::Escape);
    editOn_ = false;  // the program starts again with edit mode off
  }
  if (chance(20)) keyUp(steps, vk::Space);
  instrumentKeys(steps, 1);
}

void RandomInput::nextFrame(std::vector<Step>& steps) {
  if (framesLeft_ <= 0) beginPhase(steps);
  const int64_t f = phaseFrame_++;
  --framesLeft_;

  switch (phase_) {
    case Phase::Mixed:
      mixedFrame(steps);
      break;

    case Phase::Crowd:
      if (f == 0) {
        tap(steps, vk::K);
      } else if (f <= 205) {  // five more than the set holds
        if (chance(300)) tap(steps, chance(500) ? vk::One : vk::Two);
        tap(steps, vk::Space);
        if (chance(50)) tap(steps, vk::LeftButton);
        if (chance(300)) randomPointer(steps);
      } else {
        randomPointer(steps);
        if (chance(400)) tap(steps, vk::LeftButton);
        if (framesLeft_ == 1 && chance(500)) tap(steps, vk::RightButton);
        if (framesLeft_ == 0) tap(steps, vk::K);
      }
      instrumentKeys(steps, 1);
      break;

    case Phase::LongBezier:
    case Phase::LongFerguson:
      if (f == 0) {
        tap(steps, vk::K);
      } else if (f == 1) {
        tap(steps, phase_ == Phase::LongBezier ? vk::One : vk::Two);
        tap(steps, vk::Space);
      } else {
        // Mostly on the scene; now and then far off it, so long curves mix huge and small values.
        if (chance(950)) {
          x_ = static_cast<int32_t>(below(800));
          y_ = static_cast<int32_t>(below(600));
          pointer(steps, x_, y_);
        } else {
          randomPointer(steps);
        }
        tap(steps, vk::LeftButton);
        if (framesLeft_ == 3) tap(steps, vk::RightButton);  // a few frames of the finished curve
        if (chance(5)) tap(steps, vk::H);
        // The construction of a long curve costs the square of its length: on only while it is short.
        if (f < 600) {
          instrumentKeys(steps, 1);
        } else if (constructionOn_) {
          tap(steps, vk::T);
          constructionOn_ = false;
        }
      }
      break;

    case Phase::Lifecycle:
      if (chance(300)) randomPointer(steps);
      if (chance(150)) tap(steps, vk::F1);
      if (chance(200)) tap(steps, vk::Space);
      if (chance(300)) tap(steps, vk::LeftButton);
      if (chance(100)) tap(steps, chance(500) ? vk::One : vk::Two);
      if (chance(20)) tap(steps, vk::Escape);
      if (chance(80)) {
        minimised_ = !minimised_;
        activate(steps, !minimised_);
      }
      instrumentKeys(steps, 2);
      break;

    case Phase::Count:
      break;
  }
  frame(steps);
}

}  // namespace inputDriver
