// The few operating-system services that the portable code (editor/, geometry/, overlay/) needs.
// Each shell implements them in its app/*_platform.cpp (Win32, SDL, the browser);
// tests/support/fake_platform.cpp with scripted values and a log, so the portable code never
// includes a platform header.
#pragma once

#include <cstdint>

struct DesktopPoint {
  int32_t x;
  int32_t y;
};

// The pointer's position in desktop pixels (origin top left, y downwards), as GetCursorPos gives it.
DesktopPoint platformPointerPosition();

// Whose message box it is: none (a top-level box), or the window that has the keyboard focus.
enum class MessageBoxOwner { None, FocusWindow };

// Shows an 8-bit (Windows-1250) message box with the MB_* flags given; returns the button pressed
// (IDOK, IDYES, IDNO ...).
int platformMessageBox(MessageBoxOwner owner, const char* text, const char* caption, unsigned flags);

// The high-resolution counter: false when the system has none.
bool platformCounterFrequency(int64_t& ticksPerSecond);
int64_t platformCounter();

// The millisecond system clock, wrapping at 2^32.
uint32_t platformMilliseconds();

// MessageBoxA's flag and answer values, so portable code can name them without windows.h.
namespace mb {
constexpr unsigned Ok = 0x0;
constexpr unsigned YesNo = 0x4;
constexpr unsigned IconStop = 0x10;
constexpr unsigned IconQuestion = 0x20;
constexpr unsigned IconExclamation = 0x30;
constexpr unsigned IconInformation = 0x40;
constexpr int IdOk = 1;
constexpr int IdYes = 6;
constexpr int IdNo = 7;

// Whether a box's flags ask Yes or No (otherwise it has only OK), and which of the icons above
// they carry (0 for none): what a shell that draws its own boxes reads of them.
inline bool asksYesNo(unsigned flags) { return (flags & 0xFu) == YesNo; }
inline unsigned icon(unsigned flags) { return flags & 0xF0u; }
}  // namespace mb
