// Undoes the PNG row filters for the tests that read the program's PNGs back: written apart from
// the encoder's filters, from the filters' definitions, so a fault in either shows as a pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

// Turns the inflated image data of an 8-bit RGB PNG (each row a filter type byte, then its bytes)
// into its rows, top down, tightly packed; the type of each row goes to `types` where asked. False
// for a type that is not one of the five, or data of the wrong length.
inline bool unfilterPngRows(const std::vector<uint8_t>& raw, std::size_t width, std::size_t height,
                            std::vector<uint8_t>& rgb, std::vector<uint8_t>* types = nullptr) {
  const std::size_t bytes = width * 3;
  if (raw.size() != (bytes + 1) * height) return false;
  rgb.assign(bytes * height, 0);
  if (types != nullptr) types->clear();
  for (std::size_t r = 0; r < height; ++r) {
    const uint8_t type = raw[r * (bytes + 1)];
    if (type > 4) return false;
    if (types != nullptr) types->push_back(type);
    const uint8_t* in = raw.data() + r * (bytes + 1) + 1;
    uint8_t* out = rgb.data() + r * bytes;
    const uint8_t* up = r > 0 ? out - bytes : nullptr;
    for (std::size_t i = 0; i < bytes; ++i) {
      const int a = i >= 3 ? out[i - 3] : 0;        // the same channel of the pixel to the left
      const int b = up != nullptr ? up[i] : 0;        // the byte above
      const int c = i >= 3 && up != nullptr ? up[i - 3] : 0;  // above and to the left
      int prediction = 0;
      if (type == 1) prediction = a;
      if (type == 2) prediction = b;
      if (type == 3) prediction = (a + b) / 2;
      if (type == 4) {
        const int p = a + b - c;
        const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        prediction = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[i] = static_cast<uint8_t>(in[i] + prediction);
    }
  }
  return true;
}
