// The key table: one byte per virtual-key code, 1 while the key (or mouse button) is down.
#pragma once

#include <cstdint>

struct KeyTable {
  uint8_t down[256];
};

extern KeyTable keys;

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
}  // namespace vk

// Records a key message; codes outside the table are ignored.
void setKeyState(uint64_t code, bool isDown);
