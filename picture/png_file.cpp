// PNG row filtering with the per-row choice, and the chunk framing with its CRCs.
#include "picture/png_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <emmintrin.h>

namespace {

constexpr std::size_t pixelBytes = 3;

// A filtered byte's weight in the choice: the magnitude of the byte read as a signed difference.
inline uint32_t weight(uint8_t v) { return static_cast<uint32_t>(std::abs(static_cast<int>(static_cast<int8_t>(v)))); }

// The predictor of the Paeth filter: of the left, upper and upper-left bytes, the one nearest to
// left + upper - upper-left, preferring left, then upper, on a tie.
inline int paethPredictor(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// x filtered by the given type, from its left neighbour a, the byte above b and the upper-left c
// (each 0 beyond the image's edge); below, the same for 16 bytes at once.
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

// The same for 16 bytes side by side (the predictor of the Paeth filter in 16-bit lanes).
inline __m128i paethPredictor(__m128i a, __m128i b, __m128i c) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i towardsB = _mm_sub_epi16(b, c), towardsA = _mm_sub_epi16(a, c);
  const __m128i both = _mm_add_epi16(towardsB, towardsA);
  const __m128i pa = _mm_max_epi16(towardsB, _mm_sub_epi16(zero, towardsB));
  const __m128i pb = _mm_max_epi16(towardsA, _mm_sub_epi16(zero, towardsA));
  const __m128i pc = _mm_max_epi16(both, _mm_sub_epi16(zero, both));
  const __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
  const __m128i notB = _mm_cmpgt_epi16(pb, pc);
  const __m128i bOrC = _mm_or_si128(_mm_andnot_si128(notB, b), _mm_and_si128(notB, c));
  return _mm_or_si128(_mm_andnot_si128(notA, a), _mm_and_si128(notA, bOrC));
}

template <PngFilter type>
inline __m128i filtered(__m128i x, __m128i a, __m128i b, __m128i c) {
  switch (type) {
    case PngFilter::None: return x;
    case PngFilter::Sub: return _mm_sub_epi8(x, a);
    case PngFilter::Up: return _mm_sub_epi8(x, b);
    case PngFilter::Average: {
      // The rounded-up mean less the bit that rounding added.
      const __m128i floorMean = _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
      return _mm_sub_epi8(x, floorMean);
    }
    case PngFilter::Paeth: {
      const __m128i zero = _mm_setzero_si128();
      const __m128i low = paethPredictor(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(c, zero));
      const __m128i high = paethPredictor(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(c, zero));
      return _mm_sub_epi8(x, _mm_packus_epi16(low, high));
    }
  }
  return x;
}

inline __m128i load(const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

// The weights of 16 filtered bytes, added into the two 64-bit halves of `total`.
inline __m128i addWeights(__m128i total, __m128i f) {
  const __m128i zero = _mm_setzero_si128();
  return _mm_add_epi64(total, _mm_sad_epu8(_mm_min_epu8(f, _mm_sub_epi8(zero, f)), zero));
}

inline uint32_t sumOf(__m128i total) {
  return static_cast<uint32_t>(_mm_cvtsi128_si32(total)) + static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(total, 8)));
}

// Bytes filtered between two looks at the running weight against the best so far.
constexpr std::size_t stretch = 48;

// Filters one row into `out` and returns the weight of its bytes; stops early, with a weight of at
// least `limit`, once the row cannot beat the best found so far. The first pixel has no left
// neighbour and the last few bytes fill no whole vector; the rest goes 16 bytes at a time.
template <PngFilter type>
uint32_t filterRow(const uint8_t* row, const uint8_t* above, std::size_t bytes, uint8_t* out, uint32_t limit) {
  uint32_t sum = 0;
  std::size_t i = 0;
  for (; i < pixelBytes && i < bytes; ++i) {
    out[i] = filtered<type>(row[i], 0, above[i], 0);
    sum += weight(out[i]);
  }
  __m128i total = _mm_setzero_si128();
  for (std::size_t looked = i; i + 16 <= bytes; i += 16) {
    const __m128i f = filtered<type>(load(row + i), load(row + i - pixelBytes), load(above + i), load(above + i - pixelBytes));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), f);
    total = addWeights(total, f);
    if (i + 16 - looked >= stretch) {
      looked = i + 16;
      if (sum + sumOf(total) >= limit) return sum + sumOf(total);
    }
  }
  sum += sumOf(total);
  for (; i < bytes; ++i) {
    out[i] = filtered<type>(row[i], row[i - pixelBytes], above[i], above[i - pixelBytes]);
    sum += weight(out[i]);
  }
  return sum;
}

using RowFilter = uint32_t (*)(const uint8_t*, const uint8_t*, std::size_t, uint8_t*, uint32_t);
constexpr RowFilter rowFilters[5] = {filterRow<PngFilter::None>, filterRow<PngFilter::Sub>, filterRow<PngFilter::Up>,
                                     filterRow<PngFilter::Average>, filterRow<PngFilter::Paeth>};

// Made once, on first use; a save on a thread of its own may be the first.
const uint32_t* crcTable() {
  static const struct Table {
    uint32_t entries[256];
    Table() : entries() {
      for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        entries[n] = c;
      }
    }
  } table;
  return table.entries;
}

uint32_t crc32(const std::string& bytes, std::size_t from) {
  const uint32_t* table = crcTable();
  uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = from; i < bytes.size(); ++i) c = table[(c ^ static_cast<uint8_t>(bytes[i])) & 0xFFu] ^ (c >> 8);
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
