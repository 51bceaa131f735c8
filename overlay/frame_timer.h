// The frame timer: the high-resolution counter when there is one, the millisecond clock otherwise.
#pragma once

#include <cstdint>

struct FrameTimer {
  int64_t frequency;
  float resolution;
  uint32_t startMillis;
  bool hasCounter;
  int64_t startCount;
};

extern FrameTimer frameTimer;

void timerStart(FrameTimer& timer);
float timerElapsed(FrameTimer& timer);
void timerRestart(FrameTimer& timer);
