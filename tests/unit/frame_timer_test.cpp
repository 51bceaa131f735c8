// The frame timer against scripted clocks: the fallback, the counter, wrap-around, and when clocks are read.
#include <gtest/gtest.h>

#include "overlay/frame_timer.h"
#include "tests/support/fake_platform.h"

namespace {

class FrameTimerTest : public ::testing::Test {
 protected:
  void SetUp() override { fakePlatform::reset(); }
};

// Fields that must be cleared by a start, whatever the record held before.
FrameTimer dirtyTimer() {
  FrameTimer timer;
  timer.frequency = 77;
  timer.resolution = 3.5f;
  timer.startMillis = 123456u;
  timer.hasCounter = true;
  timer.startCount = 987654321;
  return timer;
}

TEST_F(FrameTimerTest, WithoutCounterFallsBackToMilliseconds) {
  fakePlatform::setCounterPresent(false);
  fakePlatform::setMilliseconds(5000u);
  fakePlatform::setCounter(424242);
  FrameTimer timer = dirtyTimer();
  timerStart(timer);

  EXPECT_FALSE(timer.hasCounter);
  EXPECT_EQ(timer.frequency, 1000);
  EXPECT_EQ(timer.resolution, 0.001f);
  EXPECT_EQ(timer.startMillis, 5000u);
  EXPECT_EQ(timer.startCount, 0);
  EXPECT_EQ(fakePlatform::counterReads(), 0);

  // Whole milliseconds times the resolution; the counter is never consulted.
  fakePlatform::setMilliseconds(5017u);
  EXPECT_EQ(timerElapsed(timer), 17 * 0.001f);
  fakePlatform::setMilliseconds(25000u);
  EXPECT_EQ(timerElapsed(timer), 20.0f);
  EXPECT_EQ(fakePlatform::counterReads(), 0);
}

TEST_F(FrameTimerTest, WithCounterUsesItsFrequency) {
  const int64_t frequencies[] = {1000000, 3579545, 10000000, 2648437};
  for (int64_t frequency : frequencies) {
    fakePlatform::reset();
    fakePlatform::setCounterPresent(true, frequency);
    fakePlatform::setCounter(1000000000000LL);
    fakePlatform::setMilliseconds(777u);
    FrameTimer timer = dirtyTimer();
    timerStart(timer);

    EXPECT_TRUE(timer.hasCounter);
    EXPECT_EQ(timer.frequency, frequency);
    // Divided in double and rounded once to float.
    EXPECT_EQ(timer.resolution, static_cast<float>(1.0 / static_cast<double>(frequency))) << frequency;
    EXPECT_EQ(timer.startCount, 1000000000000LL);
    EXPECT_EQ(timer.startMillis, 0u);
    EXPECT_EQ(fakePlatform::millisecondReads(), 0);

    // One second of ticks reads as one second.
    fakePlatform::setCounter(1000000000000LL + frequency);
    EXPECT_EQ(timerElapsed(timer), 1.0f) << frequency;
    EXPECT_EQ(fakePlatform::millisecondReads(), 0);
  }
}

// The tick count goes to double before it meets the resolution, so counts beyond a float's 24 bits
// keep their low digits: 16777217 ticks at 1 MHz must not read as 16777216.
TEST_F(FrameTimerTest, LargeTickCountsKeepTheirPrecision) {
  fakePlatform::setCounterPresent(true, 1000000);
  fakePlatform::setCounter(0);
  FrameTimer timer;
  timerStart(timer);
  fakePlatform::setCounter(16777217);
  const float expected = static_cast<float>(16777217.0 * static_cast<double>(timer.resolution));
  EXPECT_EQ(timerElapsed(timer), expected);
  EXPECT_NEAR(timerElapsed(timer), 16.777217f, 2e-6f);
}

TEST_F(FrameTimerTest, MillisecondWrapGivesTheShortInterval) {
  fakePlatform::setCounterPresent(false);
  fakePlatform::setMilliseconds(0xFFFFFF00u);
  FrameTimer timer;
  timerStart(timer);
  fakePlatform::setMilliseconds(0x100u);
  EXPECT_EQ(timerElapsed(timer), 512 * 0.001f);  // 0.512 s, not about 49.7 days

  // Right at the wrap, and one tick before the next start value.
  fakePlatform::setMilliseconds(0u);
  EXPECT_EQ(timerElapsed(timer), 256 * 0.001f);
  fakePlatform::setMilliseconds(0xFFFFFEFFu);
  EXPECT_EQ(timerElapsed(timer), static_cast<float>(4294967295.0 * static_cast<double>(0.001f)));
}

TEST_F(FrameTimerTest, ElapsedNeitherDecreasesNorRestarts) {
  for (bool counter : {true, false}) {
    fakePlatform::reset();
    fakePlatform::setCounterPresent(counter, 1000000);
    fakePlatform::setCounter(500);
    fakePlatform::setMilliseconds(500u);
    FrameTimer timer;
    timerStart(timer);
    const FrameTimer started = timer;
    const int countsBefore = fakePlatform::counterReads();
    const int millisBefore = fakePlatform::millisecondReads();

    fakePlatform::setCounter(20500);
    fakePlatform::setMilliseconds(520u);
    const float first = timerElapsed(timer);
    const float second = timerElapsed(timer);
    fakePlatform::setCounter(40500);
    fakePlatform::setMilliseconds(540u);
    const float third = timerElapsed(timer);

    EXPECT_GT(first, 0.0f) << counter;
    EXPECT_EQ(second, first) << counter;
    EXPECT_GT(third, second) << counter;
    EXPECT_EQ(third, 2 * first) << counter;  // twice the ticks from the start: nothing was restarted
    EXPECT_EQ(timer.startCount, started.startCount);
    EXPECT_EQ(timer.startMillis, started.startMillis);
    EXPECT_EQ(timer.hasCounter, started.hasCounter);
    // Each elapsed call reads its own clock once and only that one.
    EXPECT_EQ(fakePlatform::counterReads() - countsBefore, counter ? 3 : 0);
    EXPECT_EQ(fakePlatform::millisecondReads() - millisBefore, counter ? 0 : 3);
  }
}

TEST_F(FrameTimerTest, RestartReadsTheClockAfresh) {
  for (bool counter : {true, false}) {
    fakePlatform::reset();
    fakePlatform::setCounterPresent(counter, 1000);
    fakePlatform::setCounter(100);
    fakePlatform::setMilliseconds(100u);
    FrameTimer timer;
    timerStart(timer);

    fakePlatform::setCounter(116);
    fakePlatform::setMilliseconds(116u);
    EXPECT_EQ(timerElapsed(timer), 16 * 0.001f) << counter;
    const int readsBefore = fakePlatform::counterReads() + fakePlatform::millisecondReads();

    // The clock moves between the elapsed read and the restart; the restart takes the new value.
    fakePlatform::setCounter(118);
    fakePlatform::setMilliseconds(118u);
    timerRestart(timer);
    EXPECT_EQ(fakePlatform::counterReads() + fakePlatform::millisecondReads(), readsBefore + 1);
    if (counter) {
      EXPECT_EQ(timer.startCount, 118);
      EXPECT_EQ(timer.startMillis, 0u);
    } else {
      EXPECT_EQ(timer.startMillis, 118u);
      EXPECT_EQ(timer.startCount, 0);
    }
    EXPECT_EQ(timerElapsed(timer), 0.0f) << counter;
    fakePlatform::setCounter(150);
    fakePlatform::setMilliseconds(150u);
    EXPECT_EQ(timerElapsed(timer), 32 * 0.001f) << counter;
  }
}

TEST_F(FrameTimerTest, SameMillisecondGivesZero) {
  fakePlatform::setCounterPresent(false);
  fakePlatform::setMilliseconds(123456u);
  FrameTimer timer;
  timerStart(timer);
  EXPECT_EQ(timerElapsed(timer), 0.0f);
  timerRestart(timer);
  EXPECT_EQ(timerElapsed(timer), 0.0f);
}

// A counter that claims success without a positive rate would give infinite or undefined intervals;
// the millisecond clock takes over instead.
TEST_F(FrameTimerTest, CounterWithoutPositiveFrequencyIsNotUsed) {
  for (int64_t frequency : {int64_t{0}, int64_t{-5}}) {
    fakePlatform::reset();
    fakePlatform::setCounterPresent(true, frequency);
    fakePlatform::setMilliseconds(40u);
    FrameTimer timer;
    timerStart(timer);
    EXPECT_FALSE(timer.hasCounter);
    EXPECT_EQ(timer.frequency, 1000);
    EXPECT_EQ(timer.resolution, 0.001f);
    EXPECT_EQ(timer.startMillis, 40u);
    fakePlatform::setMilliseconds(60u);
    EXPECT_EQ(timerElapsed(timer), 20 * 0.001f);
  }
}

// The counter difference is a full 64-bit one: a start far from zero loses nothing.
TEST_F(FrameTimerTest, CounterDifferenceUsesAllSixtyFourBits) {
  fakePlatform::setCounterPresent(true, 1000);
  fakePlatform::setCounter(0x7FFFFFFE00000000LL);
  FrameTimer timer;
  timerStart(timer);
  fakePlatform::setCounter(0x7FFFFFFE00000000LL + 0x100000010LL);  // 2^32 + 16 ticks
  EXPECT_EQ(timerElapsed(timer), static_cast<float>(4294967312.0 * static_cast<double>(timer.resolution)));
  EXPECT_GT(timerElapsed(timer), 4294967.0f);
}

}  // namespace
