// BMP decoding: a pure function from the bytes of a file to 24-bit RGB rows or an error kind.
#pragma once

#include <cstddef>
#include <cstdint>

struct RgbImage {
  int32_t width;
  int32_t height;
  unsigned char* pixels;  // width * height * 3 bytes, R G B, rows in file order, no padding; new[]
};

// One kind per message the reader shows.
enum class BmpError { None, CannotRead, UnknownFormat, ConversionFailed, OutOfMemory };

// On None, image.pixels is a new[] buffer that the caller owns; otherwise image is left untouched.
BmpError decodeBmp(const unsigned char* data, size_t size, RgbImage& image);
