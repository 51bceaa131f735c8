// The fixture of the tests that draw frames with the instruments' step: the program's state as it
// starts, the step hooked into the frame, a font list and the frame timer; one frame as the main
// loop makes it.
#pragma once

#include <gtest/gtest.h>

#include "editor/frame.h"
#include "instruments/instruments.h"
#include "overlay/font.h"
#include "overlay/frame_timer.h"
#include "system/input_state.h"
#include "tests/support/editor_state.h"
#include "tests/support/recording_gl.h"

class InstrumentsFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetEditorState();
    frameInstrumentsStep = stepInstruments;
    fontListBase = 1000;
    timerStart(frameTimer);
  }
  void TearDown() override {
    frameInstrumentsStep = nullptr;
    resetEditorState();
  }
  // One pass: the presses so far seen, the frame, the quick taps' releases; only its calls recorded.
  static void frame() {
    recordingGl::calls().clear();
    beginFrameInput();
    drawFrame();
    releaseTappedKeys();
  }
};
