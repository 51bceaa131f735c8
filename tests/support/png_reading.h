// Reads an 8-bit RGB PNG back for the encoder's tests: every chunk's CRC checked, the image data
// inflated by zlib and unfiltered apart from the encoder (tests/support/png_rows.h).
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/png_rows.h"

struct ReadPng {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgb;      // top down, tightly packed
  std::vector<uint8_t> filters;  // each row's filter type
  std::vector<uint8_t> filtered; // the inflated image data: each row's type byte and filtered bytes
};

inline uint32_t pngBigEndian(const std::string& s, std::size_t at) {
  return (uint32_t{static_cast<uint8_t>(s[at])} << 24) | (uint32_t{static_cast<uint8_t>(s[at + 1])} << 16) |
         (uint32_t{static_cast<uint8_t>(s[at + 2])} << 8) | uint32_t{static_cast<uint8_t>(s[at + 3])};
}

inline bool readPng(const std::string& png, ReadPng& image) {
  if (png.size() < 8 || png.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) != 0) return false;
  std::string idat;
  std::size_t at = 8;
  bool ended = false;
  while (at + 12 <= png.size() && !ended) {
    const uint32_t length = pngBigEndian(png, at);
    if (length > png.size() - at - 12) return false;
    const std::string type = png.substr(at + 4, 4);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4), length + 4);
    if (crc != pngBigEndian(png, at + 8 + length)) return false;
    if (type == "IHDR") {
      if (length != 13) return false;
      image.width = pngBigEndian(png, at + 8);
      image.height = pngBigEndian(png, at + 12);
      if (png.compare(at + 16, 5, std::string("\x08\x02\x00\x00\x00", 5)) != 0) return false;
    } else if (type == "IDAT") {
      idat += png.substr(at + 8, length);
    } else if (type == "IEND") {
      ended = true;
    }
    at += 12 + length;
  }
  if (!ended || at != png.size()) return false;
  image.filtered.assign((std::size_t{image.width} * 3 + 1) * image.height + 1, 0);
  uLongf size = static_cast<uLongf>(image.filtered.size());
  if (uncompress(image.filtered.data(), &size, reinterpret_cast<const Bytef*>(idat.data()),
                 static_cast<uLong>(idat.size())) != Z_OK)
    return false;
  image.filtered.resize(size);
  return unfilterPngRows(image.filtered, image.width, image.height, image.rgb, &image.filters);
}

inline std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Top-down rows turned bottom up, as the frame is read back from OpenGL (and the other way round).
inline std::vector<uint8_t> flippedRows(const std::vector<uint8_t>& rgb, uint32_t width, uint32_t height) {
  const std::size_t bytes = std::size_t{width} * 3;
  std::vector<uint8_t> flipped(rgb.size());
  for (uint32_t r = 0; r < height; ++r)
    std::copy(rgb.begin() + static_cast<std::ptrdiff_t>(r * bytes), rgb.begin() + static_cast<std::ptrdiff_t>((r + 1) * bytes),
              flipped.begin() + static_cast<std::ptrdiff_t>((height - 1 - r) * bytes));
  return flipped;
}

// The frame of the heavy scene (200 unfinished curves) as Mesa drew it and the save reads it,
// kept beside this file; top down.
inline bool readHeavyFrame(const std::string& sourceFolder, ReadPng& frame) {
  return readPng(readWholeFile(sourceFolder + "/tests/support/heavy_frame.png"), frame) && frame.width == 800 &&
         frame.height == 600;
}
