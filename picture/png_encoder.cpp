// PNG writing through zlib: the rows filtered as picture/png_file.cpp chooses, compressed by zlib's
// deflate.
#include "picture/png_encoder.h"

#include <zlib.h>

#include <new>

#include "picture/png_file.h"

namespace {

// zlib's memory comes from the nothrow allocation the rest of the program uses, so a refused
// allocation ends in the fallback below instead of an exception.
voidpf allocate(voidpf, uInt items, uInt size) {
  return new (std::nothrow) unsigned char[static_cast<std::size_t>(items) * size];
}
void release(voidpf, voidpf address) { delete[] static_cast<unsigned char*>(address); }

bool deflateRows(const std::vector<uint8_t>& rows, std::string& stream) {
  z_stream z{};
  z.zalloc = allocate;
  z.zfree = release;
  // Runs only (matches at a distance of one byte): filtered rows of the scene are mostly runs of
  // zeros between a few differences. Blocks of 4,096 symbols (memory level 6) let the codes follow
  // the picture's parts, smaller and faster than the default 16,384 here. On every scene measured
  // this is smaller than level 1 and no slower; on the heavy scene within 5 % of the default
  // level's size in a third of its time (docs/performance.md).
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 6, Z_RLE) != Z_OK) return false;
  stream.assign(deflateBound(&z, static_cast<uLong>(rows.size())), '\0');
  z.next_in = const_cast<Bytef*>(rows.data());
  z.avail_in = static_cast<uInt>(rows.size());
  z.next_out = reinterpret_cast<Bytef*>(&stream[0]);
  z.avail_out = static_cast<uInt>(stream.size());
  const bool finished = deflate(&z, Z_FINISH) == Z_STREAM_END;
  stream.resize(z.total_out);
  deflateEnd(&z);
  return finished;
}

// Where zlib cannot have its memory, the rows go out in stored blocks: a larger file, but the
// picture is still saved whole.
std::string storedStream(const std::vector<uint8_t>& rows) {
  std::string stream("\x78\x01", 2);
  std::size_t at = 0;
  do {
    const std::size_t length = rows.size() - at < 65535 ? rows.size() - at : 65535;
    stream += static_cast<char>(at + length == rows.size() ? 1 : 0);  // the last block, stored
    const uint32_t lengths = static_cast<uint32_t>(length) | (static_cast<uint32_t>(~length & 0xFFFFu) << 16);
    for (int shift = 0; shift < 32; shift += 8) stream += static_cast<char>((lengths >> shift) & 0xFFu);
    stream.append(reinterpret_cast<const char*>(rows.data()) + at, length);
    at += length;
  } while (at < rows.size());
  const uLong check = adler32(adler32(0, nullptr, 0), rows.data(), static_cast<uInt>(rows.size()));
  for (int shift = 24; shift >= 0; shift -= 8) stream += static_cast<char>((check >> shift) & 0xFFu);
  return stream;
}

}  // namespace

std::string encodePng(int32_t width, int32_t height, const uint8_t* rgbBottomUp) {
  const std::vector<uint8_t> rows = filteredRows(width, height, rgbBottomUp);
  std::string stream;
  if (!deflateRows(rows, stream)) stream = storedStream(rows);
  return pngFile(width, height, stream);
}
