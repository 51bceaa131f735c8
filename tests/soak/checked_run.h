// One run of the program under every check the soak and the sweep make: the model after each
// pass, the frame's OpenGL rules, the message boxes, the window's life and the heap.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/curve_model.h"
#include "tests/support/input_driver.h"
#include "tests/support/rule_checking_gl.h"

class CheckedRun {
 public:
  // Puts the program and every test double back to how a process starts.
  CheckedRun();

  // Answers the start-up question with Yes and opens the window. False when the opening failed
  // (the run is then over and checked).
  bool start();

  // Delivers one step; after a frame every check runs. False once the program has ended
  // (Escape, or an F1 switch whose new window could not be made).
  bool step(const inputDriver::Step& step);

  // Runs the exit steps if the program still runs, then checks that nothing is left: no window,
  // no curve, the pointer shown, the heap as before the start.
  void finish();

  bool running() const { return running_; }
  const std::string& failure() const { return failure_; }  // the first failed check, or ""
  int64_t frames() const { return frames_; }  // passes, with or without a frame drawn
  int64_t minimisedPasses() const { return minimisedPasses_; }
  int64_t heapChecks() const { return heapChecks_; }
  int64_t creationsFailed() const { return creationsFailed_; }
  const CurveModel& model() const { return model_; }

 private:
  void fail(const std::string& what);
  void afterFrame(PassResult result, int64_t refusedBefore, const ruleCheckingGl::Counts& before);
  std::string checkBoxes(bool creationFailed);
  void checkHeap(const char* when);

  CurveModel model_;
  bool running_ = false;
  std::string failure_;
  int64_t frames_ = 0;
  int64_t minimisedPasses_ = 0;
  int64_t heapChecks_ = 0;
  int64_t creationsFailed_ = 0;
  int64_t heapAtStart_ = 0;
};

// Bytes on the heap that belong to the program: all in use under the sanitizer's allocator, less
// what the test doubles hold (the scripted shell's call log). Needs AddressSanitizer; -1 without.
int64_t programHeapBytes();
