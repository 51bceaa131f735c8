// The platform services of the portable code, with Win32 calls.
#include <windows.h>
#include <mmsystem.h>

#include "system/platform.h"

DesktopPoint platformPointerPosition() {
  // The result is not examined: a failed read (a locked desktop) leaves the last position read.
  static POINT point = {0, 0};
  GetCursorPos(&point);
  return {static_cast<int32_t>(point.x), static_cast<int32_t>(point.y)};
}

int platformMessageBox(MessageBoxOwner owner, const char* text, const char* caption, unsigned flags) {
  HWND ownerWindow = owner == MessageBoxOwner::FocusWindow ? GetFocus() : nullptr;
  return MessageBoxA(ownerWindow, text, caption, flags);
}

bool platformCounterFrequency(int64_t& ticksPerSecond) {
  LARGE_INTEGER frequency;
  frequency.QuadPart = 0;
  const bool present = QueryPerformanceFrequency(&frequency) != 0;
  ticksPerSecond = frequency.QuadPart;
  return present;
}

int64_t platformCounter() {
  LARGE_INTEGER count;
  count.QuadPart = 0;
  QueryPerformanceCounter(&count);
  return count.QuadPart;
}

uint32_t platformMilliseconds() { return timeGetTime(); }
