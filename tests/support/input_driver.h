// Drives the native program as its shell would: key and button messages written into the key
// table through setKeyState, the pointer through the scripted platform, and one main-loop pass
// per frame, from a recorded list of steps or a seeded random stream.
#pragma once

#include <cstdint>
#include <vector>

#include "app/main_loop.h"

namespace inputDriver {

enum class StepKind : uint8_t { KeyDown, KeyUp, Pointer, Activate, Frame };

// One message or one frame: a key or button code, a pointer position (a, b), or for Activate
// whether the window is not minimised (a = 1) or minimised (a = 0).
struct Step {
  StepKind kind;
  int32_t a;
  int32_t b;
};

// Adds the steps of a recording.
void keyDown(std::vector<Step>& steps, int code);
void keyUp(std::vector<Step>& steps, int code);
void tap(std::vector<Step>& steps, int code);  // down and up before the next frame: acts once
void pointer(std::vector<Step>& steps, int32_t x, int32_t y);
void activate(std::vector<Step>& steps, bool notMinimised);
void frame(std::vector<Step>& steps);

// Delivers one step: a key or button message as the window procedure records it, a pointer
// move the next frame reads, a WM_ACTIVATE's minimised state, or a pass of the main loop with an
// empty queue (the frame, Escape or present, the F1 switch, then releaseTappedKeys). Non-frame
// steps give Continue.
PassResult apply(const Step& step);

// The kinds of stretch the random stream is made of.
enum class Phase {
  Mixed,         // everything at random, the pointer anywhere
  Crowd,         // up to 200 curves at once (and past the limit), both types, clicks among them
  LongBezier,    // one Bezier curve of thousands of points
  LongFerguson,  // one Ferguson curve of thousands of points and tangent vectors
  Lifecycle,     // F1 switches (teardown and set-up), minimising and Escape, frames between them
  Count
};

const char* phaseName(Phase phase);

// A seeded stream of frames: each call adds the messages of one frame and the frame itself. The
// first phases come in a fixed order, so even a short run meets every kind; then they are drawn
// at random. The same seed gives the same stream on every platform. With instrumentKeys the stream
// also presses the instruments' keys (T, C, P, the arrows, Shift and I held), which makes it another
// stream than the one of the same seed without them.
class RandomInput {
 public:
  explicit RandomInput(uint64_t seed, bool instrumentKeys = false);
  void nextFrame(std::vector<Step>& steps);
  Phase phase() const { return phase_; }
  int64_t phasesBegun() const { return phasesBegun_; }

 private:
  uint64_t next();
  int64_t below(int64_t bound);  // 0 .. bound - 1
  bool chance(int perThousand);
  void beginPhase(std::vector<Step>& steps);
  void randomPointer(std::vector<Step>& steps);
  void mixedFrame(std::vector<Step>& steps);
  void instrumentKeys(std::vector<Step>& steps, int scale);

  uint64_t state_;
  Phase phase_ = Phase::Mixed;
  int64_t phasesBegun_ = 0;
  int64_t framesLeft_ = 0;  // in the current phase
  int64_t phaseFrame_ = 0;
  bool leftHeld_ = false;
  bool rightHeld_ = false;
  bool helpHeld_ = false;
  bool minimised_ = false;
  bool instrumentKeys_ = false;
  bool shiftHeld_ = false;
  bool instrumentHelpHeld_ = false;
  bool leftArrowHeld_ = false;
  bool constructionOn_ = false;  // T pressed an odd number of times, each seen by a drawn frame
  bool editOn_ = false;          // E likewise
  // Some pointer positions the stream has clicked at, so that in edit mode it can press near them.
  struct Spot {
    int32_t x, y;
  };
  static constexpr int64_t clickedCount = 16;
  Spot clicked_[clickedCount] = {};
  int32_t x_ = 400;
  int32_t y_ = 300;
};

}  // namespace inputDriver
