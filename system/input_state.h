// What input sets and every frame reads: the key table and the pointer position, which the shells
// write, and the type that keys 1 and 2 choose for new curves, which the status line shows.
#pragma once

#include <cstdint>

#include "system/platform.h"

struct KeyTable {
  uint8_t down[256];
};

extern KeyTable keys;

// The pointer in desktop pixels, read once at the start of every frame by the frame driver.
extern DesktopPoint pointerPos;

enum CurveType : int32_t { Bezier = 1, Ferguson = 2 };

// The type the next curve begun gets; kept across display-mode switches, like the keys.
extern CurveType newCurveType;

// The virtual-key codes the program reads.
namespace vk {
constexpr int LeftButton = 0x01;
constexpr int RightButton = 0x02;
constexpr int Escape = 0x1B;
constexpr int Space = 0x20;
constexpr int One = 0x31;
constexpr int Two = 0x32;
constexpr int H = 0x48;
constexpr int K = 0x4B;
constexpr int F1 = 0x70;
// The instruments' keys.
constexpr int Shift = 0x10;
constexpr int Left = 0x25;
constexpr int Right = 0x27;
constexpr int C = 0x43;
constexpr int I = 0x49;
constexpr int P = 0x50;
constexpr int T = 0x54;
// A lesson on one curve: F focuses the next curve (Shift+F the previous), B the basis functions'
// inset, L presentation mode.
constexpr int B = 0x42;
constexpr int F = 0x46;
constexpr int L = 0x4C;
// Keeping the drawing: Backspace takes back the last click, S saves.
constexpr int Back = 0x08;
constexpr int S = 0x53;
// Editing by hand and the history: E toggles edit mode, Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo.
constexpr int Control = 0x11;
constexpr int E = 0x45;
constexpr int Y = 0x59;
constexpr int Z = 0x5A;
// Operations at t: X splits the curve, R raises its degree.
constexpr int R = 0x52;
constexpr int X = 0x58;
}  // namespace vk

// Records a key or button message; codes outside the table are ignored. A release that comes
// before any frame has been drawn with the press (a quick tap, a touchpad click, synthetic input)
// is held back, so the tap acts once, as a slow press would.
void setKeyState(uint64_t code, bool isDown);

// A frame is about to be drawn: it sees every press recorded so far. The main loop calls it just
// before each frame it draws.
void beginFrameInput();

// After a pass that drew a frame: the held-back releases of presses that frame saw land. A press
// that came later (a browser delivers events while the page waits for its next frame, after the
// frame was drawn) keeps its release held until a frame has been drawn with it.
void releaseTappedKeys();

// All keys up and nothing held back, as at start.
void resetKeyTable();

// Whether Shift was down at some moment of a key's latest press, from its down message up to its up
// message (or up to now while it is down), whatever a frame took meanwhile: a quick chord whose
// Shift came and went between two frames, or came after the arrow, still counts. Each down message,
// auto-repeat included, begins a new press.
bool shiftDuringPress(int code);

// How many presses of a key have come so far: tells whether the press a step acted on is the latest.
uint32_t keyPressCount(int code);

// The latest press of a key counts as one made with Shift, with Shift's own entry left alone: a page
// control that stands for Shift and a key must not release a Shift the user is holding.
void markPressWithShift(int code);

// As shiftDuringPress, for Ctrl: whether Ctrl was down at some moment of the key's latest press.
bool controlDuringPress(int code);

// The latest press of a key counts as one made with Ctrl (the page's Cmd on macOS stands for it).
void markPressWithControl(int code);

// Whether the messages alone say the key or button is down now, whatever a frame took or held back:
// a drag lasts as long as its button is held.
bool keyHeldByMessages(int code);

// The scene y of a desktop y: the scene's y grows upwards from the bottom row 599. Wide, so no
// pointer value, however odd, overflows.
inline int64_t sceneY(int32_t desktopY) { return 599 - static_cast<int64_t>(desktopY); }
