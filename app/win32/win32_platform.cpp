// The platform services of the portable code, with Win32 calls.
#include <windows.h>
#include <mmsystem.h>

#include <string>

#include "system/platform.h"

DesktopPoint platformPointerPosition() {
  // The result is not examined: a failed read (a locked desktop) leaves the last position read.
  static POINT point = {0, 0};
  GetCursorPos(&point);
  return {static_cast<int32_t>(point.x), static_cast<int32_t>(point.y)};
}

namespace {

// The texts are Windows-1250 bytes; converted here, they show right whatever the system's code page.
std::wstring fromWindows1250(const char* text) {
  const int length = MultiByteToWideChar(1250, 0, text, -1, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(1250, 0, text, -1, &wide[0], length);
  return wide;
}

}  // namespace

bool heldFromBox[256] = {};

int platformMessageBox(MessageBoxOwner owner, const char* text, const char* caption, unsigned flags) {
  HWND ownerWindow = owner == MessageBoxOwner::FocusWindow ? GetFocus() : nullptr;
  const std::wstring wideText = fromWindows1250(text);
  const std::wstring wideCaption = fromWindows1250(caption);
  // Without the code page (a stripped-down system) the bytes are still shown, as the 8-bit call does.
  const int answer = wideText.empty() || wideCaption.empty()
                         ? MessageBoxA(ownerWindow, text, caption, flags)
                         : MessageBoxW(ownerWindow, wideText.c_str(), wideCaption.c_str(), flags);
  // The box takes its keys on their press; one still held goes on repeating into the window.
  for (int key = VK_BACK; key < 256; ++key)
    if ((GetAsyncKeyState(key) & 0x8000) != 0) heldFromBox[key] = true;
  return answer;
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
