// libFuzzer target: any bytes through the BMP decoder must give an error kind or a consistent image.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "overlay/bmp_decoder.h"

namespace {

uint32_t read32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The pixel bytes a run-length picture claims, or 0 for any other input. An RLE stream of a few bytes
// may legitimately describe a black picture of tens of MiB; decoding one costs milliseconds, and a
// fuzzer that keeps making them finds little else. An uncompressed picture needs its pixel bytes in
// the file, so a short input claiming a large one is refused before anything is allocated.
uint64_t claimedRlePixelBytes(const uint8_t* data, size_t size) {
  const size_t start = size >= 2 && data[0] == 'B' && data[1] == 'M' ? 14 : 0;
  if (size < start + 20) return 0;
  const uint8_t* header = data + start;
  if (read32(header) != 40) return 0;  // the 12-byte header has no compression field
  const uint32_t compression = read32(header + 16);
  if (compression != 1 && compression != 2) return 0;  // RLE8, RLE4
  const int64_t width = static_cast<int32_t>(read32(header + 4));
  const int64_t height = static_cast<int32_t>(read32(header + 8));
  return static_cast<uint64_t>(width < 0 ? -width : width) *
         static_cast<uint64_t>(height < 0 ? -height : height) * 3;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Run-length pictures from 256 KiB up to the decoder's limit of 64 MiB are skipped: they take the
  // same paths as small ones, only slower. Larger claims still go in, refusing them is cheap.
  const uint64_t claimed = claimedRlePixelBytes(data, size);
  if (claimed > (uint64_t{1} << 18) && claimed <= (uint64_t{1} << 26)) return -1;

  RgbImage image{0, 0, nullptr};
  const BmpError error = decodeBmp(data, size, image);
  if (error != BmpError::None) {
    // A failed decode must leave the record alone and own nothing.
    if (image.pixels != nullptr || image.width != 0 || image.height != 0) std::abort();
    return 0;
  }
  if (image.width <= 0 || image.height <= 0 || image.pixels == nullptr) std::abort();
  // Touch the first and last byte so a buffer shorter than width * height * 3 shows under ASan.
  const size_t bytes = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3;
  volatile unsigned char sink = static_cast<unsigned char>(image.pixels[0] ^ image.pixels[bytes - 1]);
  (void)sink;
  delete[] image.pixels;
  return 0;
}
