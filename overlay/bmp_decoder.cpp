// Decodes the bytes of a BMP file or bare DIB into 24-bit RGB rows, checking every field against the buffer.
//
// Accepted: the 12-byte core header and the 40-byte info header; 1, 4, 8, 16, 24, 32 bits per pixel
// uncompressed, 16 and 32 bits with bit-field masks, RLE8 and RLE4. Top-down files are flipped so the
// result is always bottom row first. Pixels that an RLE stream skips (delta, end of line, end of
// bitmap) are black. An uncompressed picture is never refused for its size: the file holds every pixel
// byte before anything is allocated. Only a run-length picture, whose few bytes may claim any size, is
// limited to 64 MiB of result.
#include "overlay/bmp_decoder.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace {

constexpr size_t fileHeaderSize = 14;
constexpr uint32_t coreHeaderSize = 12;
constexpr uint32_t infoHeaderSize = 40;
constexpr size_t maskBytes = 12;

// A run-length stream can end its picture at once, so two bytes may claim 2^31 x 2^31 pixels: its
// result is limited to 64 MiB of RGB (4096 x 4096 fits), far more than any image this program reads,
// and a larger one is refused before anything is allocated.
constexpr uint64_t maxRlePixelBytes = uint64_t{1} << 26;

constexpr uint32_t biRgb = 0;
constexpr uint32_t biRle8 = 1;
constexpr uint32_t biRle4 = 2;
constexpr uint32_t biBitfields = 3;

uint16_t read16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t read32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

struct Palette {
  unsigned char rgb[256][3];
  unsigned count;  // entries present; a larger index is corrupt data
};

// One colour channel of a 16- or 32-bit pixel: a contiguous run of bits.
struct Channel {
  uint32_t mask;
  unsigned shift;
  unsigned bits;
};

bool makeChannel(uint32_t mask, Channel& channel) {
  channel = {mask, 0, 0};
  if (mask == 0) return true;  // the channel is always 0
  while (((mask >> channel.shift) & 1u) == 0) ++channel.shift;
  uint32_t rest = mask >> channel.shift;
  while ((rest & 1u) != 0) {
    ++channel.bits;
    rest >>= 1;
  }
  return rest == 0;  // a mask with a gap has no meaning as one channel
}

// Scales a channel to 8 bits; short channels repeat their bits so that the largest value is 255.
unsigned char channelValue(uint32_t pixel, const Channel& channel) {
  if (channel.bits == 0) return 0;
  const uint32_t value = (pixel & channel.mask) >> channel.shift;
  if (channel.bits >= 8) return static_cast<unsigned char>(value >> (channel.bits - 8));
  uint32_t wide = 0;
  unsigned filled = 0;
  while (filled < 8) {
    wide = (wide << channel.bits) | value;
    filled += channel.bits;
  }
  return static_cast<unsigned char>(wide >> (filled - 8));
}

struct Layout {
  uint32_t width;
  uint32_t height;
  bool topDown;
  unsigned bitCount;
  uint32_t compression;
  size_t pixelOffset;
  Channel channels[3];  // red, green, blue for 16 and 32 bits
};

BmpError decodeUncompressed(const unsigned char* data, const Layout& layout, const Palette& palette,
                            unsigned char* out) {
  const uint64_t rowBits = uint64_t{layout.width} * layout.bitCount;
  const size_t stride = static_cast<size_t>((rowBits + 31) / 32 * 4);
  for (uint32_t row = 0; row < layout.height; ++row) {
    const uint32_t sourceRow = layout.topDown ? layout.height - 1 - row : row;
    const unsigned char* src = data + layout.pixelOffset + size_t{sourceRow} * stride;
    unsigned char* dst = out + size_t{row} * layout.width * 3;
    for (uint32_t x = 0; x < layout.width; ++x, dst += 3) {
      switch (layout.bitCount) {
        case 1:
        case 4:
        case 8: {
          const size_t bit = size_t{x} * layout.bitCount;
          const unsigned shift = 8 - layout.bitCount - static_cast<unsigned>(bit % 8);
          const unsigned index = (src[bit / 8] >> shift) & ((1u << layout.bitCount) - 1);
          if (index >= palette.count) return BmpError::ConversionFailed;
          std::memcpy(dst, palette.rgb[index], 3);
          break;
        }
        case 24: {
          const unsigned char* p = src + size_t{x} * 3;
          dst[0] = p[2];
          dst[1] = p[1];
          dst[2] = p[0];
          break;
        }
        default: {
          const uint32_t pixel = layout.bitCount == 16 ? read16(src + size_t{x} * 2)
                                                       : read32(src + size_t{x} * 4);
          for (int c = 0; c < 3; ++c) dst[c] = channelValue(pixel, layout.channels[c]);
          break;
        }
      }
    }
  }
  return BmpError::None;
}

// Runs, absolute runs (padded to 16 bits), end of line, end of bitmap and delta. A run or delta that
// leaves the picture, or a stream that ends before its end-of-bitmap mark, is corrupt.
BmpError decodeRle(const unsigned char* stream, size_t length, bool fourBit, uint32_t width,
                   uint32_t height, const Palette& palette, unsigned char* out) {
  size_t at = 0;
  uint32_t x = 0;
  uint32_t y = 0;
  auto put = [&](unsigned index) {
    if (index >= palette.count) return false;
    std::memcpy(out + (size_t{y} * width + x) * 3, palette.rgb[index], 3);
    ++x;
    return true;
  };
  for (;;) {
    if (length - at < 2) return BmpError::ConversionFailed;
    const unsigned count = stream[at];
    const unsigned value = stream[at + 1];
    at += 2;
    if (count > 0) {
      if (y >= height || count > width - x) return BmpError::ConversionFailed;
      for (unsigned k = 0; k < count; ++k) {
        const unsigned index = fourBit ? ((k & 1u) != 0 ? value & 15u : value >> 4) : value;
        if (!put(index)) return BmpError::ConversionFailed;
      }
      continue;
    }
    switch (value) {
      case 0:  // end of line
        if (y >= height) return BmpError::ConversionFailed;
        x = 0;
        ++y;
        break;
      case 1:  // end of bitmap
        return BmpError::None;
      case 2: {  // delta: move right and up without drawing
        if (length - at < 2) return BmpError::ConversionFailed;
        const uint32_t dx = stream[at];
        const uint32_t dy = stream[at + 1];
        at += 2;
        if (dx > width - x || dy > height - y) return BmpError::ConversionFailed;
        x += dx;
        y += dy;
        break;
      }
      default: {  // absolute run of `value` pixels
        const size_t bytes = fourBit ? (value + 1) / 2 : value;
        const size_t padded = (bytes + 1) & ~size_t{1};
        if (length - at < padded) return BmpError::ConversionFailed;
        if (y >= height || value > width - x) return BmpError::ConversionFailed;
        for (unsigned k = 0; k < value; ++k) {
          const unsigned index = fourBit ? ((k & 1u) != 0 ? stream[at + k / 2] & 15u
                                                          : stream[at + k / 2] >> 4)
                                         : stream[at + k];
          if (!put(index)) return BmpError::ConversionFailed;
        }
        at += padded;
        break;
      }
    }
  }
}

}  // namespace

BmpError decodeBmp(const unsigned char* data, size_t size, RgbImage& image) {
  if (data == nullptr || size == 0) return BmpError::CannotRead;

  const bool hasFileHeader = size >= 2 && data[0] == 'B' && data[1] == 'M';
  const size_t headerStart = hasFileHeader ? fileHeaderSize : 0;
  if (size < headerStart + 4) return BmpError::CannotRead;
  const uint32_t headerSize = read32(data + headerStart);
  if (headerSize != coreHeaderSize && headerSize != infoHeaderSize) return BmpError::UnknownFormat;
  if (size - headerStart < headerSize) return BmpError::CannotRead;

  const unsigned char* header = data + headerStart;
  const bool core = headerSize == coreHeaderSize;
  Layout layout{};
  uint32_t colorsUsed = 0;
  int64_t signedHeight = 0;
  if (core) {
    layout.width = read16(header + 4);
    signedHeight = read16(header + 6);
    layout.bitCount = read16(header + 10);
    layout.compression = biRgb;
  } else {
    const auto signedWidth = static_cast<int32_t>(read32(header + 4));
    if (signedWidth <= 0) return BmpError::ConversionFailed;
    layout.width = static_cast<uint32_t>(signedWidth);
    signedHeight = static_cast<int32_t>(read32(header + 8));
    layout.bitCount = read16(header + 14);
    layout.compression = read32(header + 16);
    colorsUsed = read32(header + 32);
  }
  // A top-down height of -2^31 has no positive counterpart in the record's 32-bit height.
  if (layout.width == 0 || signedHeight == 0 || signedHeight == INT32_MIN) {
    return BmpError::ConversionFailed;
  }
  layout.topDown = signedHeight < 0;
  layout.height = static_cast<uint32_t>(layout.topDown ? -signedHeight : signedHeight);

  const unsigned bits = layout.bitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    return BmpError::ConversionFailed;
  }
  const bool rle = layout.compression == biRle8 || layout.compression == biRle4;
  switch (layout.compression) {
    case biRgb:
      break;
    case biRle8:
    case biRle4:
      // Run-length data is always stored bottom-up.
      if (bits != (layout.compression == biRle8 ? 8u : 4u) || layout.topDown) {
        return BmpError::ConversionFailed;
      }
      break;
    case biBitfields:
      if (bits != 16 && bits != 32) return BmpError::ConversionFailed;
      break;
    default:
      return BmpError::ConversionFailed;
  }

  size_t tableStart = headerStart + headerSize;
  uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};  // 16 bits: 5-5-5
  if (bits == 32) {
    masks[0] = 0xFF0000;
    masks[1] = 0xFF00;
    masks[2] = 0xFF;
  }
  if (layout.compression == biBitfields) {
    if (size - tableStart < maskBytes) return BmpError::ConversionFailed;
    for (int c = 0; c < 3; ++c) masks[c] = read32(data + tableStart + 4 * c);
    tableStart += maskBytes;
  }
  if (bits >= 16) {
    for (int c = 0; c < 3; ++c) {
      if (!makeChannel(masks[c], layout.channels[c])) return BmpError::ConversionFailed;
    }
  }

  const size_t entrySize = core ? 3 : 4;
  const uint64_t tableEntries = colorsUsed != 0 ? colorsUsed : (bits <= 8 ? 1u << bits : 0u);
  const size_t afterTable = size - tableStart;
  if (hasFileHeader) {
    const uint32_t offset = read32(data + 10);
    if (offset < tableStart || offset > size) return BmpError::ConversionFailed;
    layout.pixelOffset = offset;
  } else {
    // In a bare DIB the pixels follow the colour table, so the whole table must be there.
    if (tableEntries > afterTable / entrySize) return BmpError::ConversionFailed;
    layout.pixelOffset = tableStart + static_cast<size_t>(tableEntries) * entrySize;
  }

  Palette palette;
  palette.count = 0;
  if (bits <= 8) {
    const uint64_t usable = tableEntries < (1u << bits) ? tableEntries : (1u << bits);
    if (usable > afterTable / entrySize) return BmpError::ConversionFailed;
    palette.count = static_cast<unsigned>(usable);
    for (unsigned i = 0; i < palette.count; ++i) {
      const unsigned char* entry = data + tableStart + size_t{i} * entrySize;
      palette.rgb[i][0] = entry[2];
      palette.rgb[i][1] = entry[1];
      palette.rgb[i][2] = entry[0];
    }
  }

  const size_t available = size - layout.pixelOffset;
  if (!rle) {
    // Every row but the last must be complete with its fill bytes; the last may lack them.
    const uint64_t rowBits = uint64_t{layout.width} * bits;
    const uint64_t stride = (rowBits + 31) / 32 * 4;
    const uint64_t rowBytes = (rowBits + 7) / 8;
    if (rowBytes > available || (layout.height - 1) > (available - rowBytes) / stride) {
      return BmpError::ConversionFailed;
    }
  }

  // width and height are below 2^31, so this product cannot overflow 64 bits.
  const uint64_t pixelBytes = uint64_t{layout.width} * layout.height * 3;
  if (rle && pixelBytes > maxRlePixelBytes) return BmpError::OutOfMemory;
  // Where size_t is 32 bits, an uncompressed picture bounded by the file can still be too large.
  if (pixelBytes > SIZE_MAX) return BmpError::OutOfMemory;
  // Value-initialised: pixels an RLE stream skips stay black.
  unsigned char* pixels = rle ? new (std::nothrow) unsigned char[static_cast<size_t>(pixelBytes)]()
                              : new (std::nothrow) unsigned char[static_cast<size_t>(pixelBytes)];
  if (pixels == nullptr) return BmpError::OutOfMemory;

  const BmpError result =
      rle ? decodeRle(data + layout.pixelOffset, available, layout.compression == biRle4,
                      layout.width, layout.height, palette, pixels)
          : decodeUncompressed(data, layout, palette, pixels);
  if (result != BmpError::None) {
    delete[] pixels;
    return result;
  }
  image.width = static_cast<int32_t>(layout.width);
  image.height = static_cast<int32_t>(layout.height);
  image.pixels = pixels;
  return BmpError::None;
}
