// PNG row filtering with the per-row choice, and the chunk framing with its CRCs.
#include "picture/png_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::size_t pixelBytes = 3;

// A filtered byte's weight in the choice: the magnitude of the byte read as a signed difference.
inline uint32_t weight(uint8_t v) { return static_cast<uint32_t>(std::abs(static_cast<int>(static_cast<int8_t>(v)))); }

// The predictor of the Paeth filter: of the left, upper and upper-left bytes, the one nearest to
// left + upper - upper-left, preferring left, then upper, on a tie. Written without branches, so
// that a row's bytes are predicted side by side in vector registers.
inline int paethPredictor(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  const int bOrC = pb <= pc ? b : c;
  return pa <= pb && pa <= pc ? a : bOrC;
}

// x filtered by the given type, from its left neighbour a, the byte above b and the upper-left c
// (each 0 beyond the image's edge).
template <PngFilter type>
inline uint8_t filtered(int x, int a, int b, int c) {
  switch (type) {
    case PngFilter::None: return static_cast<uint8_t>(x);
    case PngFilter::Sub: return static_cast<uint8_t>(x - a);
    case PngFilter::Up: return static_cast<uint8_t>(x - b);
    case PngFilter::Average: return static_cast<uint8_t>(x - ((a + b) >> 1));
    case PngFilter::Paeth: return static_cast<uint8_t>(x - paethPredictor(a, b, c));
  }
  return 0;
}

// Bytes filtered between two looks at the running weight: a fixed count the compiler can vectorise.
constexpr std::size_t stretch = 48;

// Filters one row into `out` and returns the weight of its bytes; stops early, with a weight of at
// least `limit`, once the row cannot beat the best found so far.
template <PngFilter type>
uint32_t filterRow(const uint8_t* row, const uint8_t* above, std::size_t bytes, uint8_t* out, uint32_t limit) {
  uint32_t sum = 0;
  const std::size_t first = pixelBytes < bytes ? pixelBytes : bytes;
  for (std::size_t i = 0; i < first; ++i) {
    out[i] = filtered<type>(row[i], 0, above[i], 0);
    sum += weight(out[i]);
  }
  std::size_t i = first;
  for (; i + stretch <= bytes; i += stretch) {
    uint32_t part = 0;
    for (std::size_t k = i; k < i + stretch; ++k) {
      out[k] = filtered<type>(row[k], row[k - pixelBytes], above[k], above[k - pixelBytes]);
      part += weight(out[k]);
    }
    sum += part;
    if (sum >= limit) return sum;
  }
  for (; i < bytes; ++i) {
    out[i] = filtered<type>(row[i], row[i - pixelBytes], above[i], above[i - pixelBytes]);
    sum += weight(out[i]);
  }
  return sum;
}

using RowFilter = uint32_t (*)(const uint8_t*, const uint8_t*, std::size_t, uint8_t*, uint32_t);
constexpr RowFilter rowFilters[5] = {filterRow<PngFilter::None>, filterRow<PngFilter::Sub>, filterRow<PngFilter::Up>,
                                     filterRow<PngFilter::Average>, filterRow<PngFilter::Paeth>};

uint32_t crcTable[256];
bool crcTableMade = false;

uint32_t crc32(const std::string& bytes, std::size_t from) {
  if (!crcTableMade) {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      crcTable[n] = c;
    }
    crcTableMade = true;
  }
  uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = from; i < bytes.size(); ++i) c = crcTable[(c ^ static_cast<uint8_t>(bytes[i])) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void putBigEndian(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFFu);
}

void putChunk(std::string& out, const char* type, const std::string& data) {
  putBigEndian(out, static_cast<uint32_t>(data.size()));
  const std::size_t start = out.size();
  out += type;
  out += data;
  putBigEndian(out, crc32(out, start));
}

}  // namespace

std::vector<uint8_t> filteredRows(int32_t width, int32_t height, const uint8_t* rgbBottomUp) {
  const std::size_t bytes = static_cast<std::size_t>(width) * pixelBytes;
  std::vector<uint8_t> rows((bytes + 1) * static_cast<std::size_t>(height));
  const std::vector<uint8_t> zeros(bytes, 0);  // above the top row
  std::vector<uint8_t> trial(bytes);
  for (int32_t k = 0; k < height; ++k) {
    const uint8_t* row = rgbBottomUp + static_cast<std::size_t>(height - 1 - k) * bytes;
    const uint8_t* above = k == 0 ? zeros.data() : row + bytes;
    uint8_t* out = rows.data() + static_cast<std::size_t>(k) * (bytes + 1);
    // The first filter writes straight into the file's row; a later one replaces it only with a
    // smaller weight, and none can beat a weight of 0.
    uint32_t best = rowFilters[0](row, above, bytes, out + 1, UINT32_MAX);
    out[0] = 0;
    for (uint8_t type = 1; type < 5 && best > 0; ++type) {
      const uint32_t sum = rowFilters[type](row, above, bytes, trial.data(), best);
      if (sum < best) {
        best = sum;
        out[0] = type;
        std::copy(trial.begin(), trial.end(), out + 1);
      }
    }
  }
  return rows;
}

std::vector<uint8_t> unfilteredRows(int32_t width, int32_t height, const uint8_t* rgbBottomUp) {
  const std::size_t bytes = static_cast<std::size_t>(width) * pixelBytes;
  std::vector<uint8_t> rows;
  rows.reserve((bytes + 1) * static_cast<std::size_t>(height));
  for (int32_t r = height - 1; r >= 0; --r) {
    rows.push_back(0);
    const uint8_t* source = rgbBottomUp + static_cast<std::size_t>(r) * bytes;
    rows.insert(rows.end(), source, source + bytes);
  }
  return rows;
}

std::string pngFile(int32_t width, int32_t height, const std::string& zlibStream) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  putBigEndian(header, static_cast<uint32_t>(width));
  putBigEndian(header, static_cast<uint32_t>(height));
  header += static_cast<char>(8);  // bits per sample
  header += static_cast<char>(2);  // RGB
  header += std::string(3, '\0');  // deflate, adaptive filtering, no interlace
  putChunk(png, "IHDR", header);
  putChunk(png, "IDAT", zlibStream);
  putChunk(png, "IEND", std::string());
  return png;
}
