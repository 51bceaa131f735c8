// PNG writing on a deflate of fixed Huffman codes whose only matches repeat the pixel before (a
// distance of 3 bytes), used where zlib is not at hand (the page). The scene is mostly black with
// runs of one colour, so that alone makes a frame a hundred kilobytes or so. The rows stay
// unfiltered: measured on the heavy scene, the filters that help zlib's deflate make this one's
// output larger (docs/performance.md).
#include "picture/png_encoder.h"

#include <vector>

#include "picture/png_file.h"

namespace {

void putBigEndian(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFFu);
}

// Deflate's bits go least significant first; a Huffman code goes most significant bit first.
struct BitWriter {
  std::string& out;
  uint32_t buffer = 0;
  int used = 0;
  void bits(uint32_t value, int count) {
    buffer |= value << used;
    used += count;
    while (used >= 8) {
      out += static_cast<char>(buffer & 0xFFu);
      buffer >>= 8;
      used -= 8;
    }
  }
  void code(uint32_t value, int length) {
    uint32_t reversed = 0;
    for (int k = 0; k < length; ++k) reversed |= ((value >> k) & 1u) << (length - 1 - k);
    bits(reversed, length);
  }
  void flush() {
    if (used > 0) out += static_cast<char>(buffer & 0xFFu);
    buffer = 0;
    used = 0;
  }
};

// The fixed literal/length code of deflate.
void putSymbol(BitWriter& w, int symbol) {
  if (symbol < 144)
    w.code(0x30u + static_cast<uint32_t>(symbol), 8);
  else if (symbol < 256)
    w.code(0x190u + static_cast<uint32_t>(symbol - 144), 9);
  else if (symbol < 280)
    w.code(static_cast<uint32_t>(symbol - 256), 7);
  else
    w.code(0xC0u + static_cast<uint32_t>(symbol - 280), 8);
}

constexpr int lengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int lengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

void putMatch(BitWriter& w, int length) {
  int code = 28;
  while (lengthBase[code] > length) --code;
  putSymbol(w, 257 + code);
  if (lengthExtra[code] > 0) w.bits(static_cast<uint32_t>(length - lengthBase[code]), lengthExtra[code]);
  w.code(2, 5);  // distance code 2: exactly 3 bytes back, no extra bits
}

std::string zlibStream(const std::vector<uint8_t>& data) {
  std::string out;
  out += static_cast<char>(0x78);
  out += static_cast<char>(0x01);
  BitWriter w{out};
  w.bits(1, 1);  // the final block
  w.bits(1, 2);  // fixed Huffman codes
  const std::size_t n = data.size();
  std::size_t i = 0;
  while (i < n) {
    std::size_t run = 0;
    if (i >= 3)
      while (run < 258 && i + run < n && data[i + run] == data[i + run - 3]) ++run;
    if (run >= 3) {
      putMatch(w, static_cast<int>(run));
      i += run;
    } else {
      putSymbol(w, data[i]);
      ++i;
    }
  }
  putSymbol(w, 256);
  w.flush();
  uint32_t a = 1, b = 0;
  for (uint8_t byte : data) {
    a = (a + byte) % 65521u;
    b = (b + a) % 65521u;
  }
  putBigEndian(out, (b << 16) | a);
  return out;
}

}  // namespace

std::string encodePng(int32_t width, int32_t height, const uint8_t* rgbBottomUp) {
  return pngFile(width, height, zlibStream(unfilteredRows(width, height, rgbBottomUp)));
}
