// A PNG encoder for the frame: 8-bit RGB, compressed with a small deflate of its own.
#pragma once

#include <cstdint>
#include <string>

// The PNG of a width x height RGB image whose rows are given bottom up (as glReadPixels gives
// them, tightly packed); the file's rows run top down.
std::string encodePng(int32_t width, int32_t height, const uint8_t* rgbBottomUp);
