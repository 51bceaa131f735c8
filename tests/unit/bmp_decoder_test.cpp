// The BMP decoder on small images built in code: every encoding, both headers, and corrupt input.
#include "overlay/bmp_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/failing_allocation.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Members stand in R, G, B order, so p0{10, 20, 30} has red 10. A BMP stores the reverse, and
// build does the swap for palette entries. Raw 24-bit and 32-bit pixels in a test are typed in
// file order, blue first.
struct Rgb {
  unsigned char r, g, b;
};

// What a test writes into a BMP; the defaults make a 1 x 1 24-bit file with a file header.
struct BmpFields {
  uint32_t headerSize = 40;  // 12 (core), 40 (info), or any other size, padded with zeros
  int32_t width = 1;
  int32_t height = 1;
  uint16_t bitCount = 24;
  uint32_t compression = 0;
  uint32_t colorsUsed = 0;
  std::vector<uint32_t> masks;  // written right after the header
  std::vector<Rgb> palette;     // written as B, G, R (and a zero byte for the info header)
  Bytes pixels;                 // the pixel data exactly as stored
  bool fileHeader = true;
  // Counted from the first byte of the file and written only when fileHeader is true; a bare
  // bitmap has no place to store it. Any value is written as given, so tests can point it past the
  // end or into the header.
  int64_t pixelOffset = -1;  // -1: right after the colour table
};

// Little-endian, low byte first. Bits above 16 are dropped, which lets callers pass a wider or
// negative value that was cast to unsigned.
void put16(Bytes& out, uint32_t v) {
  out.push_back(static_cast<unsigned char>(v));
  out.push_back(static_cast<unsigned char>(v >> 8));
}

// The low half goes first, so 0x01020304 becomes 04 03 02 01.
void put32(Bytes& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// Lays the parts out in file order: optional file header, info or core header, masks, palette,
// pixels. Nothing is checked or corrected. A colorsUsed that disagrees with the palette, or a
// short pixel array, goes into the file as it is, and the corrupt-input tests depend on that.
Bytes build(const BmpFields& fields) {
  const bool core = fields.headerSize == 12;
  const size_t entrySize = core ? 3 : 4;
  // Offsets are worked out before any byte is written because the file header comes first and
  // needs them. With a file header, a 40-byte header and 256 palette entries, the table starts at
  // 54 and the data at 54 + 1024 = 1078.
  const size_t tableStart = (fields.fileHeader ? 14 : 0) + fields.headerSize + fields.masks.size() * 4;
  const size_t dataStart = tableStart + fields.palette.size() * entrySize;
  Bytes out;
  if (fields.fileHeader) {
    out.push_back('B');
    out.push_back('M');
    put32(out, static_cast<uint32_t>(dataStart + fields.pixels.size()));
    put32(out, 0);
    // A negative pixelOffset selects the computed start; zero or more replaces it. The pixels are
    // still written at dataStart, so only the stored number changes.
    put32(out, fields.pixelOffset >= 0 ? static_cast<uint32_t>(fields.pixelOffset)
                                     : static_cast<uint32_t>(dataStart));
  }
  // This is 14 with a file header and 0 without one. The zero padding below is measured from here,
  // so a bare header gets the same length as one inside a file.
  const size_t headerStart = out.size();
  put32(out, fields.headerSize);
  // The core form is 4 + 2 + 2 + 2 + 2 = 12 bytes, with 16-bit width and height. It has no slot
  // for compression or colorsUsed, so those two fields have no effect here.
  if (core) {
    put16(out, static_cast<uint32_t>(fields.width));
    put16(out, static_cast<uint32_t>(fields.height));
    put16(out, 1);
    put16(out, fields.bitCount);
  } else {
    put32(out, static_cast<uint32_t>(fields.width));
    put32(out, static_cast<uint32_t>(fields.height));
    put16(out, 1);
    put16(out, fields.bitCount);
    put32(out, fields.compression);
    put32(out, static_cast<uint32_t>(fields.pixels.size()));
    put32(out, 2835);
    put32(out, 2835);
    put32(out, fields.colorsUsed);
    // This field completes the 40 bytes of the info header. The loop then adds zeros for larger
    // sizes, 68 of them for a size of 108. A size below 40 other than 12 would still get 40 bytes,
    // and the offsets computed above would no longer match.
    put32(out, 0);
    while (out.size() < headerStart + fields.headerSize) out.push_back(0);
  }
  for (uint32_t mask : fields.masks) put32(out, mask);
  for (const Rgb& c : fields.palette) {
    out.push_back(c.b);
    out.push_back(c.g);
    out.push_back(c.r);
    if (!core) out.push_back(0);
  }
  out.insert(out.end(), fields.pixels.begin(), fields.pixels.end());
  return out;
}

// The four colours differ from one another in each channel, so a wrong index or swapped channels
// change the result. None of them is black, so a pixel the stream skipped can't be mistaken for
// one painted with palette entry 0.
const Rgb p0{10, 20, 30};
const Rgb p1{200, 100, 50};
const Rgb p2{1, 2, 3};
const Rgb p3{90, 80, 70};
const Rgb black{0, 0, 0};

// Flattens pixels into the decoder's result layout, three bytes each in R, G, B order with no fill
// bytes between rows.
Bytes rgbRows(std::initializer_list<Rgb> pixels) {
  Bytes out;
  for (const Rgb& c : pixels) {
    out.push_back(c.r);
    out.push_back(c.g);
    out.push_back(c.b);
  }
  return out;
}

// A full 256-entry table in which every entry differs, so a wrong index shows.
Rgb ramp(int i) {
  // Red equals the index, which alone makes the entries distinct: ramp(5) is {5, 250, 2}. The
  // index must lie in 0 to 255, or the casts wrap and entries repeat.
  return {static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i),
          static_cast<unsigned char>(i / 2)};
}

std::vector<Rgb> rampPalette() {
  std::vector<Rgb> palette;
  for (int i = 0; i < 256; ++i) palette.push_back(ramp(i));
  return palette;
}

// The expected size is kept apart from the fields because a top-down image has a negative height
// in the file and a positive one in the result. The name is also the lookup key and the corpus
// file name, so it must be unique and usable as a file name.
struct Fixture {
  const char* name;
  BmpFields fields;
  int32_t width;
  int32_t height;
  Bytes pixels;  // expected R, G, B rows, bottom row first
};

// One image per encoding and header form, each small enough to check every byte.
std::vector<Fixture> fixtures() {
  std::vector<Fixture> list;
  {
    BmpFields s;
    s.width = 3;
    s.height = 2;
    s.bitCount = 1;
    // colorsUsed stays 0, which in a BMP means the full table for the bit depth, here two entries.
    s.palette = {p0, p1};
    // The leftmost pixel is the highest bit: 0xA0 is 1010 0000, so the three pixels are 1 0 1. The
    // other three bytes fill the row to a multiple of four.
    s.pixels = {0xA0, 0, 0, 0, 0x40, 0, 0, 0};  // bottom 1 0 1, top 0 1 0
    list.push_back({"bpp1", s, 3, 2, rgbRows({p1, p0, p1, p0, p1, p0})});
  }
  {
    BmpFields s;
    s.width = 3;
    s.bitCount = 4;
    s.colorsUsed = 3;
    s.palette = {p0, p1, p2};
    // The high half of a byte is the left pixel, so 0x21 gives indices 2 and 1, and the next byte
    // gives 0. Its low half lies beyond the width and is unused.
    s.pixels = {0x21, 0x00, 0, 0};
    list.push_back({"bpp4_colorsUsed", s, 3, 1, rgbRows({p2, p1, p0})});
  }
  {
    BmpFields s;
    s.width = 2;
    s.height = 2;
    s.bitCount = 8;
    s.palette = rampPalette();
    // Each row is two indices and two fill bytes. The bottom row holds 5 and 250, the top row 0
    // and 255, so both ends of the table are read.
    s.pixels = {5, 250, 0, 0, 0, 255, 0, 0};
    list.push_back({"bpp8", s, 2, 2, rgbRows({ramp(5), ramp(250), ramp(0), ramp(255)})});
  }
  {
    BmpFields s;
    s.width = 4;
    s.bitCount = 16;
    // Read as little-endian words these are 0x7FFF, 0x7C00, 0x03E0 and 0x0001: white, full red,
    // full green and the smallest blue. Eight bytes need no fill.
    s.pixels = {0xFF, 0x7F, 0x00, 0x7C, 0xE0, 0x03, 0x01, 0x00};
    // 5-5-5: each 5-bit value repeats its top bits, so 31 is 255 and 1 is 8.
    list.push_back({"bpp16_555", s, 4, 1,
                    rgbRows({{255, 255, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 8}})});
  }
  {
    BmpFields s;
    s.width = 3;
    s.bitCount = 16;
    s.compression = 3;
    s.masks = {0xF800, 0x07E0, 0x001F};
    // The words are 0x07E0, 0xF800 and 0x0020. The last is green 1 of 63; repeating the top bits
    // of a 6-bit value gives (1 << 2) | (1 >> 4) = 4, where a 5-bit channel would give 8.
    s.pixels = {0xE0, 0x07, 0x00, 0xF8, 0x20, 0x00, 0, 0};
    list.push_back({"bpp16_565_bitfields", s, 3, 1, rgbRows({{0, 255, 0}, {255, 0, 0}, {0, 4, 0}})});
  }
  {
    BmpFields s;
    s.width = 3;
    s.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0};  // 9 pixel bytes and 3 fill bytes
    list.push_back({"bpp24_3x1", s, 3, 1, Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7}});
  }
  {
    BmpFields s;
    s.height = -2;  // top-down: the top row comes first in the file
    // The result is bottom row first whatever the file order, so the second stored row, 4 5 6,
    // leads the expected pixels.
    s.pixels = {1, 2, 3, 0, 4, 5, 6, 0};
    list.push_back({"bpp24_top_down", s, 1, 2, Bytes{6, 5, 4, 3, 2, 1}});
  }
  {
    BmpFields s;
    s.width = 2;
    s.bitCount = 32;
    // The fourth byte of each pixel must not affect the result, so it is 99 in one and 0 in the
    // other.
    s.pixels = {1, 2, 3, 99, 4, 5, 6, 0};
    list.push_back({"bpp32", s, 2, 1, Bytes{3, 2, 1, 6, 5, 4}});
  }
  {
    BmpFields s;
    s.width = 2;
    s.bitCount = 32;
    s.compression = 3;
    s.masks = {0x3FF00000, 0x000FFC00, 0x000003FF};  // 10-10-10: the top 8 bits of each
    // The words are 0x3FF80001 and 0x08040201. In the second, red is 128, green 256 and blue 513
    // out of 1023; dropping the two low bits of each gives 32, 64 and 128.
    s.pixels = {0x01, 0x00, 0xF8, 0x3F, 0x01, 0x02, 0x04, 0x08};
    list.push_back({"bpp32_bitfields_10bit", s, 2, 1,
                    rgbRows({{255, 128, 0}, {32, 64, 128}})});
  }
  {
    BmpFields s;
    s.width = 4;
    s.height = 4;
    s.bitCount = 8;
    s.compression = 1;
    s.colorsUsed = 4;
    s.palette = {p0, p1, p2, p3};
    // The delta moves from column 0 of row 2 to column 2 of row 3, so row 2 stays wholly
    // unpainted. Unpainted pixels are expected to be black, not p0, which is palette entry 0.
    s.pixels = {
        3, 1, 0, 0,           // row 0: three of index 1, end of line
        0, 3, 2, 3, 1, 0,     // row 1: absolute 2 3 1 (padded to 16 bits)
        1, 0, 0, 0,           //        one of index 0, end of line
        0, 2, 2, 1,           // row 2: delta right 2, up 1
        1, 3, 0, 1};          // row 3: one of index 3, end of bitmap
    list.push_back({"rle8", s, 4, 4,
                    rgbRows({p1, p1, p1, black, p2, p3, p1, p0, black, black, black, black, black,
                             black, p3, black})});
  }
  {
    BmpFields s;
    s.width = 5;
    s.height = 2;
    s.bitCount = 4;
    s.compression = 2;
    s.colorsUsed = 3;
    s.palette = {p0, p1, p2};
    // A run alternates the two halves of its byte, so 3, 0x12 paints 1 2 1. In the absolute part
    // five pixels take three bytes; the last half byte is unused, and one more byte keeps the
    // stream on a 16-bit boundary.
    s.pixels = {
        3, 0x12, 0, 0,                // row 0: 1 2 1, end of line
        0, 5, 0x21, 0x02, 0x10, 0,    // row 1: absolute 2 1 0 2 1 (3 bytes padded to 4)
        0, 1};                        // end of bitmap
    list.push_back({"rle4", s, 5, 2, rgbRows({p1, p2, p1, black, black, p2, p1, p0, p2, p1})});
  }
  {
    BmpFields s;
    s.fileHeader = false;
    s.width = 2;
    s.bitCount = 8;
    // Without a file header there is no stored pixel offset, so the start of the pixels follows
    // from the length of the colour table. A wrong count here would shift the data.
    s.colorsUsed = 2;
    s.palette = {p0, p1};
    s.pixels = {1, 0, 0, 0};
    list.push_back({"bare_dib_bpp8", s, 2, 1, rgbRows({p1, p0})});
  }
  {
    BmpFields s;
    s.fileHeader = false;
    s.pixels = {7, 8, 9, 0};
    list.push_back({"bare_dib_bpp24", s, 1, 1, Bytes{9, 8, 7}});
  }
  {
    BmpFields s;
    s.headerSize = 12;
    s.width = 2;
    s.bitCount = 1;
    s.palette = {p0, p1};
    s.pixels = {0x80, 0, 0, 0};
    list.push_back({"core_bpp1", s, 2, 1, rgbRows({p1, p0})});
  }
  {
    BmpFields s;
    s.headerSize = 12;
    s.fileHeader = false;
    s.width = 1;
    s.bitCount = 4;
    // A core header can't state a colour count, so a 4-bit image needs all 16 entries. Only the
    // last one differs, so the index 0xF in the pixel byte shows that the table was read to its
    // end in 3-byte steps.
    s.palette = std::vector<Rgb>(16, p0);
    s.palette[15] = p3;
    s.pixels = {0xF0, 0, 0, 0};
    list.push_back({"core_bare_bpp4", s, 1, 1, rgbRows({p3})});
  }
  return list;
}

// The list is built on the first call and kept for the rest of the run, so the returned reference
// stays valid. An unknown name aborts the whole test program instead of returning some other
// image.
const Fixture& fixture(const std::string& name) {
  static const std::vector<Fixture> all = fixtures();
  for (const Fixture& f : all) {
    if (name == f.name) return f;
  }
  std::abort();
}

class BmpDecoder : public ::testing::Test {
 protected:
  // Runs even when an ASSERT leaves a test early, so a refusal switched on by one test can't reach
  // the next.
  void TearDown() override { failingAllocation::allowAll(); }
};

TEST_F(BmpDecoder, DecodesEveryEncodingToRgbRows) {
  for (const Fixture& f : fixtures()) {
    SCOPED_TRACE(f.name);
    const Bytes file = build(f.fields);
    RgbImage image{};
    const BmpError error = decodeBmp(file.data(), file.size(), image);
    EXPECT_EQ(error, BmpError::None);
    // A failed decode hands out no pixels, so the comparison and the delete below must be skipped;
    // the loop goes on to the next fixture.
    if (error != BmpError::None) continue;
    EXPECT_EQ(image.width, f.width);
    EXPECT_EQ(image.height, f.height);
    EXPECT_EQ(Bytes(image.pixels, image.pixels + f.pixels.size()), f.pixels);
    // After a successful decode the caller owns the pixel array and frees it with delete[].
    delete[] image.pixels;
  }
}

TEST_F(BmpDecoder, AcceptsLastRowWithoutItsFillBytes) {
  BmpFields s;
  s.width = 3;
  s.height = 2;
  // A row is 9 pixel bytes and 3 fill bytes. The first row has its fill; the second stops after 9,
  // making 21 bytes instead of 24.
  s.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 11, 12, 13, 14, 15, 16, 17, 18, 19};
  const Bytes file = build(s);
  RgbImage image{};
  ASSERT_EQ(decodeBmp(file.data(), file.size(), image), BmpError::None);
  EXPECT_EQ(Bytes(image.pixels, image.pixels + 18),
            (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 13, 12, 11, 16, 15, 14, 19, 18, 17}));
  delete[] image.pixels;
}

TEST_F(BmpDecoder, HonoursThePixelOffsetOfTheFileHeader) {
  BmpFields s;
  s.pixels = {0xEE, 0xEE, 1, 2, 3, 0};  // two bytes of gap before the pixel
  // The offset is 56, while the data really begins at 54. A decoder that ignored the field would
  // return 0xEE bytes.
  s.pixelOffset = 14 + 40 + 2;
  const Bytes file = build(s);
  RgbImage image{};
  ASSERT_EQ(decodeBmp(file.data(), file.size(), image), BmpError::None);
  EXPECT_EQ(Bytes(image.pixels, image.pixels + 3), (Bytes{3, 2, 1}));
  delete[] image.pixels;
}

struct ErrorCase {
  const char* name;
  Bytes file;
  BmpError expected;
};

// The defaults give the error streams their limits: a row holds 4 pixels, the picture has 2 rows
// and the palette has entries 0 and 1. So a run of 5, a third row or an index of 2 is each one
// step too far.
BmpFields rle8(Bytes stream, int32_t width = 4, int32_t height = 2) {
  BmpFields s;
  s.width = width;
  s.height = height;
  s.bitCount = 8;
  s.compression = 1;
  s.colorsUsed = 2;
  s.palette = {p0, p1};
  s.pixels = std::move(stream);
  return s;
}

// Keeps the 4 x 2 size and two colours of rle8 and replaces only the depth and the compression.
BmpFields rle4(Bytes stream) {
  BmpFields s = rle8(std::move(stream));
  s.bitCount = 4;
  s.compression = 2;
  return s;
}

BmpFields header(uint32_t size, bool fileHeader = true) {
  BmpFields s;
  s.headerSize = size;
  s.fileHeader = fileHeader;
  s.pixels = {1, 2, 3, 0};
  return s;
}

BmpFields plain(int32_t width, int32_t height, uint16_t bitCount, uint32_t compression = 0) {
  BmpFields s;
  s.width = width;
  s.height = height;
  s.bitCount = bitCount;
  s.compression = compression;
  // 64 bytes are more than a 1 x 1 image needs at these depths, and far fewer than the huge sizes
  // claim.
  s.pixels = Bytes(64, 0);
  return s;
}

std::vector<ErrorCase> errorCases() {
  BmpFields base;
  base.pixels = {1, 2, 3, 0};
  const Bytes valid = build(base);
  // Edits a copy of the valid 1 x 1 image, so a case differs from a decodable file only in what
  // its lambda sets.
  auto change = [&](auto edit) {
    BmpFields s = base;
    edit(s);
    return build(s);
  };
  // The expected kinds follow how far the input gets. Data too short for its header is CannotRead,
  // an unsupported header size or foreign data is UnknownFormat, and a readable header with bad
  // contents is ConversionFailed. OutOfMemory appears here only for the run-length picture that
  // claims 100000 x 100000 pixels.
  return {
      {"empty", {}, BmpError::CannotRead},
      {"one_byte", {'B'}, BmpError::CannotRead},
      {"file_header_only", Bytes(valid.begin(), valid.begin() + 14),
       BmpError::CannotRead},
      {"bare_three_bytes", {40, 0, 0}, BmpError::CannotRead},
      {"header_108", build(header(108)), BmpError::UnknownFormat},
      {"header_124", build(header(124)), BmpError::UnknownFormat},
      {"header_64", build(header(64)), BmpError::UnknownFormat},
      {"bare_header_124", build(header(124, false)), BmpError::UnknownFormat},
      {"text_file", {'h', 'e', 'l', 'l', 'o', '\n'}, BmpError::UnknownFormat},
      {"width_zero", change([](BmpFields& s) { s.width = 0; }), BmpError::ConversionFailed},
      {"width_negative", change([](BmpFields& s) { s.width = -1; }), BmpError::ConversionFailed},
      {"height_zero", change([](BmpFields& s) { s.height = 0; }), BmpError::ConversionFailed},
      {"height_min", change([](BmpFields& s) { s.height = INT32_MIN; }), BmpError::ConversionFailed},
      {"core_width_zero", change([](BmpFields& s) { s.headerSize = 12; s.width = 0; }),
       BmpError::ConversionFailed},
      {"bpp2", build(plain(1, 1, 2)), BmpError::ConversionFailed},
      {"bpp0", build(plain(1, 1, 0)), BmpError::ConversionFailed},
      {"jpeg", build(plain(1, 1, 24, 4)), BmpError::ConversionFailed},
      {"bitfields_bpp24", build(plain(1, 1, 24, 3)), BmpError::ConversionFailed},
      {"bitfields_gap", change([](BmpFields& s) {
         s.bitCount = 16;
         s.compression = 3;
         // The first mask, 0xF00F, has a hole between its bits, so it doesn't describe one channel
         // value.
         s.masks = {0xF00F, 0x07E0, 0x001F};
       }),
       BmpError::ConversionFailed},
      {"bitfields_masks_missing", change([](BmpFields& s) {
         s.bitCount = 32;
         s.compression = 3;
         // With no masks, no pixels and no file header, the data ends right after the 40-byte
         // header, where the masks should begin.
         s.pixels.clear();
         s.fileHeader = false;
       }),
       BmpError::ConversionFailed},
      {"rle8_with_bpp4", build(plain(1, 1, 4, 1)), BmpError::ConversionFailed},
      {"rle4_with_bpp8", build(plain(1, 1, 8, 2)), BmpError::ConversionFailed},
      {"rle8_top_down", build(plain(1, -1, 8, 1)), BmpError::ConversionFailed},
      {"pixel_offset_past_end", change([](BmpFields& s) { s.pixelOffset = 1000; }),
       BmpError::ConversionFailed},
      {"pixel_offset_inside_header", change([](BmpFields& s) { s.pixelOffset = 20; }),
       BmpError::ConversionFailed},
      {"palette_index_8", change([](BmpFields& s) {
         s.bitCount = 8;
         s.colorsUsed = 2;
         s.palette = {p0, p1};
         s.pixels = {2, 0, 0, 0};
       }),
       BmpError::ConversionFailed},
      {"palette_index_4", change([](BmpFields& s) {
         s.bitCount = 4;
         s.colorsUsed = 3;
         s.palette = {p0, p1, p2};
         // The high half selects entry 3, one past the three entries that colorsUsed declares,
         // although four bits could address 16.
         s.pixels = {0x30, 0, 0, 0};
       }),
       BmpError::ConversionFailed},
      {"palette_index_1", change([](BmpFields& s) {
         s.bitCount = 1;
         s.colorsUsed = 1;
         s.palette = {p0};
         s.pixels = {0x80, 0, 0, 0};
       }),
       BmpError::ConversionFailed},
      {"bare_palette_past_end", change([](BmpFields& s) {
         s.fileHeader = false;
         s.bitCount = 8;
         // At four bytes an entry the table would take 0x3FFFFFFFC bytes. Cut to 32 bits that is
         // 0xFFFFFFFC, so this also catches a size check that wraps.
         s.colorsUsed = 0xFFFFFFFF;
       }),
       BmpError::ConversionFailed},
      {"palette_past_end", change([](BmpFields& s) {
         s.bitCount = 8;
         s.pixels.clear();  // 256 entries expected after the header, none there
       }),
       BmpError::ConversionFailed},
      {"huge_uncompressed", build(plain(0x7FFFFFFF, 0x7FFFFFFF, 24)), BmpError::ConversionFailed},
      {"huge_top_down", build(plain(0x7FFFFFFF, -0x7FFFFFFF, 32)), BmpError::ConversionFailed},
      {"huge_rle", build(rle8({0, 1}, 100000, 100000)), BmpError::OutOfMemory},
      {"rle8_run_past_row", build(rle8({5, 1, 0, 1})), BmpError::ConversionFailed},
      {"rle8_runs_past_row", build(rle8({3, 1, 2, 1, 0, 1})), BmpError::ConversionFailed},
      {"rle8_absolute_past_row", build(rle8({0, 5, 1, 1, 1, 1, 1, 0, 0, 1})),
       BmpError::ConversionFailed},
      {"rle8_run_past_picture", build(rle8({0, 0, 0, 0, 1, 1, 0, 1})), BmpError::ConversionFailed},
      {"rle8_end_of_line_past_picture", build(rle8({0, 0, 0, 0, 0, 0, 0, 1})),
       BmpError::ConversionFailed},
      {"rle8_delta_past_right", build(rle8({1, 1, 0, 2, 4, 0, 0, 1})), BmpError::ConversionFailed},
      {"rle8_delta_past_top", build(rle8({0, 2, 0, 3, 0, 1})), BmpError::ConversionFailed},
      {"rle8_index_past_palette", build(rle8({1, 2, 0, 1})), BmpError::ConversionFailed},
      {"rle8_absolute_index_past_palette", build(rle8({0, 3, 0, 1, 9, 0, 0, 1})),
       BmpError::ConversionFailed},
      {"rle8_no_end_of_bitmap", build(rle8({4, 1, 0, 0, 4, 1})), BmpError::ConversionFailed},
      {"rle8_absolute_truncated", build(rle8({0, 4, 1, 1})), BmpError::ConversionFailed},
      {"rle8_absolute_padding_missing", build(rle8({0, 3, 1, 1, 1})), BmpError::ConversionFailed},
      {"rle8_delta_truncated", build(rle8({0, 2, 1})), BmpError::ConversionFailed},
      {"rle4_run_past_row", build(rle4({5, 0x11, 0, 1})), BmpError::ConversionFailed},
      {"rle4_index_past_palette", build(rle4({2, 0x12, 0, 1})), BmpError::ConversionFailed},
      {"rle4_absolute_past_row", build(rle4({0, 5, 0x11, 0x11, 0x10, 0, 0, 1})),
       BmpError::ConversionFailed},
  };
}

TEST_F(BmpDecoder, RefusesMalformedInputWithTheRightKind) {
  for (const ErrorCase& c : errorCases()) {
    SCOPED_TRACE(c.name);
    unsigned char sentinel = 0;
    // The image starts with recognisable values instead of zeros, so a failed decode that writes
    // or clears any member is noticed.
    RgbImage image{7, 9, &sentinel};
    failingAllocation::resetCount();
    EXPECT_EQ(decodeBmp(c.file.data(), c.file.size(), image), c.expected);
    // Nothing was handed out, and nothing was allocated for data that is not there.
    EXPECT_EQ(image.width, 7);
    EXPECT_EQ(image.height, 9);
    EXPECT_EQ(image.pixels, &sentinel);
    // The allocation count is checked for the unreadable, unknown and huge cases. It is left out
    // for other conversion errors, since a fault inside the pixel data may be found only after the
    // result buffer exists.
    if (c.expected != BmpError::ConversionFailed || std::string(c.name).find("huge") == 0) {
      EXPECT_EQ(failingAllocation::nothrowAllocations(), 0);
    }
  }
}

TEST_F(BmpDecoder, NullDataCannotBeRead) {
  RgbImage image{};
  EXPECT_EQ(decodeBmp(nullptr, 0, image), BmpError::CannotRead);
}

// Every shorter prefix of a valid file fails: without its header it cannot be read, with the
// header but without the whole colour table or pixel data it cannot be converted.
TEST_F(BmpDecoder, RefusesEveryTruncation) {
  struct Cut {
    const char* name;
    BmpFields fields;
    size_t headerEnd;  // prefixes shorter than this cannot be read at all
  };
  BmpFields bpp8;
  bpp8.width = 2;
  bpp8.height = 2;
  bpp8.bitCount = 8;
  bpp8.palette = rampPalette();
  bpp8.pixels = {5, 250, 0, 0, 0, 255};  // the last row's fill bytes may be left out
  BmpFields bitfields = fixture("bpp16_565_bitfields").fields;
  // Three 16-bit pixels take exactly six bytes. The fill of the last row is optional, so if it
  // were kept, a prefix that lost only fill bytes would decode and break the expectation below.
  bitfields.pixels.resize(6);  // without the fill bytes, every byte is needed
  BmpFields coreBare = fixture("core_bare_bpp4").fields;
  coreBare.pixels.resize(1);
  // The limit for a file with a file header is 14 + 40 = 54, and 12 for the bare core header. The
  // masks of the bitfields image lie after that limit, so a cut inside them counts as a conversion
  // error.
  const std::vector<Cut> cuts = {
      {"bpp8", bpp8, 14 + 40},
      {"rle8", fixture("rle8").fields, 14 + 40},
      {"rle4", fixture("rle4").fields, 14 + 40},
      {"core_bare", coreBare, 12},
      {"bitfields", bitfields, 14 + 40},
  };
  for (const Cut& cut : cuts) {
    const Bytes file = build(cut.fields);
    RgbImage image{};
    // The whole file must decode first; otherwise the failures of its prefixes would say nothing
    // about truncation.
    ASSERT_EQ(decodeBmp(file.data(), file.size(), image), BmpError::None) << cut.name;
    delete[] image.pixels;
    for (size_t length = 0; length < file.size(); ++length) {
      SCOPED_TRACE(std::string(cut.name) + " cut at " + std::to_string(length));
      // The prefix is copied into a vector of its own, so the bytes after the cut are not sitting
      // right behind it in memory.
      const Bytes prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
      EXPECT_EQ(decodeBmp(prefix.data(), prefix.size(), image),
                length < cut.headerEnd ? BmpError::CannotRead : BmpError::ConversionFailed);
    }
  }
}

TEST_F(BmpDecoder, ReportsRefusedPixelBufferAsOutOfMemory) {
  // One uncompressed and one run-length image, so both kinds of decoding meet the refusal.
  for (const char* name : {"bpp24_3x1", "rle8"}) {
    SCOPED_TRACE(name);
    const Bytes file = build(fixture(name).fields);
    RgbImage image{0, 0, nullptr};
    // The file is built before this call and allowAll follows straight after the decode, so the
    // refusal covers little more than the decoder itself.
    failingAllocation::failAfter(0);
    EXPECT_EQ(decodeBmp(file.data(), file.size(), image), BmpError::OutOfMemory);
    failingAllocation::allowAll();
    EXPECT_EQ(image.pixels, nullptr);
  }
}

TEST_F(BmpDecoder, LargeRlePictureOfOnlySkipsIsBlack) {
  // The stream only moves to column 255 of row 255 and ends. No pixel is ever painted, so the 1000
  // x 1000 x 3 bytes are black only if the decoder clears its buffer.
  const Bytes file = build(rle8({0, 2, 255, 255, 0, 1}, 1000, 1000));
  RgbImage image{};
  ASSERT_EQ(decodeBmp(file.data(), file.size(), image), BmpError::None);
  EXPECT_EQ(image.width, 1000);
  EXPECT_EQ(image.height, 1000);
  EXPECT_EQ(Bytes(image.pixels, image.pixels + 3'000'000), Bytes(3'000'000, 0));
  delete[] image.pixels;
}

// Only a run-length picture is limited by its size, because two bytes of stream can claim any size:
// 64 MiB of result is decoded, one pixel more is refused. An uncompressed picture beyond that is
// decoded when the file holds its pixels, and is a conversion error, with nothing allocated, when its
// last byte is missing.
TEST_F(BmpDecoder, LimitsOnlyRunLengthPicturesBySize) {
  constexpr int32_t rleLimitWidth = (1 << 26) / 3;  // 22369621 pixels, 67108863 bytes
  // A 1-bit picture expands 24 times: its 4 MiB of file give 96 MiB of result.
  BmpFields oneBit = plain(8192, 4096, 1);
  oneBit.palette = {p0, p1};
  // A row is 8192 / 8 = 1024 bytes, already a multiple of four, so there is no fill and the last
  // byte of the file holds real pixels.
  oneBit.pixels.assign(size_t{8192} / 8 * 4096, 0);
  oneBit.pixels.front() = 0x80;  // first pixel of the bottom row
  oneBit.pixels.back() = 0x01;   // last pixel of the top row
  BmpFields trueColour = plain(4736, 4736, 24);
  // A row is 4736 * 3 = 14208 bytes and again needs no fill. The total of 67289088 bytes is just
  // above 64 MiB, so the limit for run-length pictures would refuse it if it applied here.
  trueColour.pixels.assign(size_t{4736} * 3 * 4736, 0);
  trueColour.pixels[0] = 1;  // B G R of the first pixel
  trueColour.pixels[1] = 2;
  trueColour.pixels[2] = 3;
  trueColour.pixels.back() = 9;  // R of the last
  struct Case {
    const char* name;
    BmpFields fields;
    BmpError expected;
    Rgb first, last;  // of the result, when decoded
  };
  const std::vector<Case> cases = {
      {"rle_at_limit", rle8({0, 1}, rleLimitWidth, 1), BmpError::None, black, black},
      {"rle_one_pixel_over", rle8({0, 1}, rleLimitWidth + 1, 1), BmpError::OutOfMemory, black, black},
      {"uncompressed_1bit_8192x4096", oneBit, BmpError::None, p1, p1},
      {"uncompressed_24bit_4736x4736", trueColour, BmpError::None, {3, 2, 1}, {9, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes file = build(c.fields);
    RgbImage image{0, 0, nullptr};
    failingAllocation::resetCount();
    ASSERT_EQ(decodeBmp(file.data(), file.size(), image), c.expected);
    if (c.expected != BmpError::None) {
      EXPECT_EQ(failingAllocation::nothrowAllocations(), 0);
      continue;
    }
    EXPECT_EQ(image.width, c.fields.width);
    EXPECT_EQ(image.height, c.fields.height);
    const size_t bytes = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3;
    EXPECT_EQ(Bytes(image.pixels, image.pixels + 3), rgbRows({c.first}));
    EXPECT_EQ(Bytes(image.pixels + bytes - 3, image.pixels + bytes), rgbRows({c.last}));
    delete[] image.pixels;
    // Only the uncompressed cases go on to the missing-byte check. Their rows have no fill, so
    // dropping the last byte removes part of a pixel instead of optional padding.
    if (c.fields.compression != 0) continue;
    file.pop_back();
    // The count is reset again because the successful decode above has allocated its result.
    failingAllocation::resetCount();
    EXPECT_EQ(decodeBmp(file.data(), file.size(), image), BmpError::ConversionFailed);
    EXPECT_EQ(failingAllocation::nothrowAllocations(), 0);
  }
}

// The fuzzer's kept seed corpus is these fixtures: with SPLINORA_WRITE_BMP_CORPUS=<dir> set, this
// writes one file per fixture into <dir>; otherwise it does nothing.
TEST(BmpSeedCorpus, WritesFixturesWhenAsked) {
  const char* dir = std::getenv("SPLINORA_WRITE_BMP_CORPUS");
  // GTEST_SKIP also returns from the test, so dir is not null below.
  if (dir == nullptr) GTEST_SKIP() << "SPLINORA_WRITE_BMP_CORPUS not set";
  for (const Fixture& f : fixtures()) {
    const Bytes file = build(f.fields);
    const std::string path = std::string(dir) + "/" + f.name + ".bmp";
    // The directory must already exist, as fopen creates only the file. Binary mode keeps bytes
    // equal to a newline from being translated on Windows, and an earlier file of the same name is
    // overwritten.
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr) << path;
    EXPECT_EQ(std::fwrite(file.data(), 1, file.size(), out), file.size());
    std::fclose(out);
  }
}

}  // namespace
