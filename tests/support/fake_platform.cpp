// The scripted operating-system services.
#include "tests/support/fake_platform.h"

#include <deque>

namespace {
// Stands in for the pointer, message box and clock calls with values a test sets beforehand. The
// setters and the platform functions share these variables, so settings last from one test into
// the next unless reset() runs between them. Time stands still until a test moves it.
DesktopPoint pointer = {0, 0};
std::vector<ShownMessageBox> boxes;
std::deque<int> answers;
bool counterPresent = true;
int64_t counterFrequency = 1000000;
int64_t counterValue = 0;
uint32_t millisValue = 0;
int counterReadCount = 0;
int millisReadCount = 0;
}  // namespace

namespace fakePlatform {

void reset() {
  pointer = {0, 0};
  boxes.clear();
  answers.clear();
  counterPresent = true;
  counterFrequency = 1000000;
  counterValue = 0;
  millisValue = 0;
  counterReadCount = 0;
  millisReadCount = 0;
}

void setPointer(int32_t x, int32_t y) { pointer = {x, y}; }
std::vector<ShownMessageBox>& shownBoxes() { return boxes; }
void queueAnswer(int answer) { answers.push_back(answer); }
void setCounterPresent(bool present, int64_t frequency) {
  counterPresent = present;
  counterFrequency = frequency;
}
void setCounter(int64_t value) { counterValue = value; }
void setMilliseconds(uint32_t value) { millisValue = value; }
int counterReads() { return counterReadCount; }
int millisecondReads() { return millisReadCount; }

}  // namespace fakePlatform

DesktopPoint platformPointerPosition() { return pointer; }

int platformMessageBox(MessageBoxOwner owner, const char* text, const char* caption, unsigned flags) {
  // Recorded before an answer is chosen, so a box shows up here whether or not one was queued.
  boxes.push_back({owner, text, caption, flags});
  // Answers go out in the order queued: with one queued, the first box gets it and the second gets
  // IdOk.
  if (answers.empty()) return mb::IdOk;
  const int answer = answers.front();
  answers.pop_front();
  return answer;
}

bool platformCounterFrequency(int64_t& ticksPerSecond) {
  if (!counterPresent) {
    // Without a counter the set frequency is ignored and the caller's variable is still written.
    ticksPerSecond = 0;
    return false;
  }
  ticksPerSecond = counterFrequency;
  return true;
}

int64_t platformCounter() {
  ++counterReadCount;
  return counterValue;
}

uint32_t platformMilliseconds() {
  ++millisReadCount;
  return millisValue;
}
