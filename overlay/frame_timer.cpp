// The frame timer: seconds between frames from the high-resolution counter or the millisecond clock.
#include "overlay/frame_timer.h"

#include "system/platform.h"

FrameTimer frameTimer;

namespace {

// The tick count is taken to double exactly (below 2^53 ticks, centuries at any real counter rate),
// multiplied by the float resolution widened to double, and rounded to float once.
float ticksToSeconds(double ticks, float resolution) {
  return static_cast<float>(ticks * static_cast<double>(resolution));
}

}  // namespace

void timerStart(FrameTimer& timer) {
  timer = FrameTimer{};
  // A counter that reports success with no positive rate would make every interval infinite or
  // undefined, so it counts as no counter.
  if (platformCounterFrequency(timer.frequency) && timer.frequency > 0) {
    timer.startCount = platformCounter();
    timer.hasCounter = true;
    timer.resolution = static_cast<float>(1.0 / static_cast<double>(timer.frequency));
  } else {
    timer.startMillis = platformMilliseconds();
    timer.frequency = 1000;
    timer.resolution = 0.001f;
  }
}

float timerElapsed(FrameTimer& timer) {
  if (timer.hasCounter) {
    // The difference is formed without sign and read back as signed, so even readings far apart
    // give the two's-complement difference instead of an overflow.
    const uint64_t difference =
        static_cast<uint64_t>(platformCounter()) - static_cast<uint64_t>(timer.startCount);
    const auto ticks = static_cast<int64_t>(difference);
    return ticksToSeconds(static_cast<double>(ticks), timer.resolution);
  }
  // Modulo 2^32, so a wrap of the millisecond clock since the start still gives the short interval.
  const uint32_t elapsedMillis = platformMilliseconds() - timer.startMillis;
  const uint64_t ticks = elapsedMillis;
  return ticksToSeconds(static_cast<double>(ticks), timer.resolution);
}

void timerRestart(FrameTimer& timer) {
  if (timer.hasCounter) {
    timer.startCount = platformCounter();
  } else {
    timer.startMillis = platformMilliseconds();
  }
}
