// A scripted stand-in for the operating-system services: tests set the pointer and the clocks,
// queue message-box answers, and read back every box that was shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "system/platform.h"

struct ShownMessageBox {
  MessageBoxOwner owner;
  std::string text;
  std::string caption;
  unsigned flags;
};

namespace fakePlatform {

void reset();  // pointer (0, 0), no boxes, counter present at 1 MHz reading 0, millis 0
void setPointer(int32_t x, int32_t y);
std::vector<ShownMessageBox>& shownBoxes();
void queueAnswer(int answer);  // default answer: IDOK

void setCounterPresent(bool present, int64_t frequency = 1000000);
void setCounter(int64_t value);        // every later read returns this
void setMilliseconds(uint32_t value);  // every later read returns this
int counterReads();
int millisecondReads();

}  // namespace fakePlatform
