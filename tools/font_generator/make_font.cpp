// Renders data/font.bmp, the program's 16 x 16 glyph grid, from two DejaVu typefaces with FreeType.
//
// Usage: make_font <output.bmp> [set-0 font] [set-1 font]
//
// The output depends only on the two font files and the FreeType version: there is no timestamp, every
// FreeType setting that could come from the environment is fixed here, and all placement is integer
// arithmetic, so running it again gives the same bytes.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

const char* const kDefaultSet0Font = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
const char* const kDefaultSet1Font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

constexpr int kImageSize = 256;
constexpr int kCellSize = 16;
constexpr int kCellsPerRow = 16;

// Glyphs follow each other every 11 units, so a glyph may use columns 1 to 11 of its cell; keeping its
// ink at most 10 wide leaves a dark column between neighbours. Row and column 0 and row and column 15
// stay black so that linear texture filtering does not pull in the neighbouring cell.
constexpr int kSlotLeft = 1;
constexpr int kSlotWidth = 11;
constexpr int kMaxInkWidth = 10;
constexpr int kInkTop = 1;
constexpr int kInkBottom = 14;

// Pixel sizes per set: the largest at which each face's tallest and deepest glyphs fit rows 1 to 14.
constexpr int kPixelSizes[2] = {14, 14};
// Wide letters (m, w, W, @, ...) are rendered from a horizontally narrower em, reduced in steps of
// 1/8 pixel (26.6 units), until their ink fits the slot.
constexpr long kNarrowStep = 8;

struct Glyph {
    int width = 0;
    int rows = 0;
    int top = 0;  // rows above the baseline, as FreeType reports it
    std::vector<unsigned char> coverage;  // width x rows, top row first
};

struct GlyphSet {
    Glyph glyphs[96];  // character codes 32 to 127
};

bool setEmSize(FT_Face face, long widthIn26Dot6, int pixelSize) {
    return FT_Set_Char_Size(face, widthIn26Dot6, pixelSize * 64, 72, 72) == 0;
}

bool renderGlyph(FT_Face face, int pixelSize, unsigned long code, Glyph& glyph) {
    FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0) {
        std::fprintf(stderr, "make_font: the font has no glyph for code %lu\n", code);
        return false;
    }
    long emWidth = pixelSize * 64L;
    for (;;) {
        if (!setEmSize(face, emWidth, pixelSize)) return false;
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) return false;
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows != 0) return false;
        if (static_cast<int>(bitmap.width) <= kMaxInkWidth) break;
        emWidth -= kNarrowStep;
        if (emWidth < 64) return false;
    }
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.top = face->glyph->bitmap_top;
    glyph.coverage.assign(static_cast<std::size_t>(glyph.width * glyph.rows), 0);
    for (int y = 0; y < glyph.rows; ++y) {
        const unsigned char* row = bitmap.buffer + static_cast<long>(y) * bitmap.pitch;
        for (int x = 0; x < glyph.width; ++x) {
            unsigned char value = bitmap.num_grays == 256
                                      ? row[x]
                                      : static_cast<unsigned char>(row[x] * 255 / (bitmap.num_grays - 1));
            glyph.coverage[static_cast<std::size_t>(y * glyph.width + x)] = value;
        }
    }
    return true;
}

bool renderSet(FT_Library library, const char* fontPath, int pixelSize, GlyphSet& set) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, fontPath, 0, &face) != 0) {
        std::fprintf(stderr, "make_font: cannot open font %s\n", fontPath);
        return false;
    }
    bool ok = true;
    for (unsigned long code = 33; ok && code <= 126; ++code) {
        ok = renderGlyph(face, pixelSize, code, set.glyphs[code - 32]);
    }
    FT_Done_Face(face);
    return ok;
}

// DEL has no glyph in the fonts; a hollow box shows where one was printed instead of leaving a gap.
void drawDelBox(GlyphSet& set) {
    const Glyph& capital = set.glyphs['H' - 32];
    Glyph& box = set.glyphs[127 - 32];
    box.width = 7;
    box.rows = capital.rows;
    box.top = capital.top;
    box.coverage.assign(static_cast<std::size_t>(box.width * box.rows), 0);
    for (int y = 0; y < box.rows; ++y) {
        for (int x = 0; x < box.width; ++x) {
            bool edge = x == 0 || y == 0 || x == box.width - 1 || y == box.rows - 1;
            if (edge) box.coverage[static_cast<std::size_t>(y * box.width + x)] = 255;
        }
    }
}

// One baseline for both sets, so that texts of the two sets side by side in one line stand level:
// the tallest ascent and the deepest descent of either set, centred in rows 1 to 14.
bool findBaseline(const GlyphSet* sets, int setCount, int& baseline) {
    int ascent = 0;
    int descent = 0;
    for (int s = 0; s < setCount; ++s) {
        for (const Glyph& glyph : sets[s].glyphs) {
            if (glyph.rows == 0) continue;
            if (glyph.top > ascent) ascent = glyph.top;
            if (glyph.rows - glyph.top > descent) descent = glyph.rows - glyph.top;
        }
    }
    int available = kInkBottom - kInkTop + 1;
    if (ascent + descent > available) {
        std::fprintf(stderr, "make_font: glyphs are %d rows high, the cell holds %d\n", ascent + descent,
                     available);
        return false;
    }
    baseline = kInkTop + ascent + (available - ascent - descent) / 2;
    return true;
}

// picture holds the image top row first, one grey byte per pixel.
void placeSet(const GlyphSet& set, int firstCell, int baseline, std::vector<unsigned char>& picture) {
    for (int code = 32; code <= 127; ++code) {
        const Glyph& glyph = set.glyphs[code - 32];
        int cell = firstCell + code - 32;
        int left = (cell % kCellsPerRow) * kCellSize + kSlotLeft + (kSlotWidth - glyph.width) / 2;
        int top = (cell / kCellsPerRow) * kCellSize + baseline - glyph.top;
        for (int y = 0; y < glyph.rows; ++y) {
            for (int x = 0; x < glyph.width; ++x) {
                std::size_t at = static_cast<std::size_t>((top + y) * kImageSize + left + x);
                picture[at] = glyph.coverage[static_cast<std::size_t>(y * glyph.width + x)];
            }
        }
    }
}

void putLittleEndian(std::vector<unsigned char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFFu));
}

// A plain bottom-up 24-bit BMP: 14-byte file header, 40-byte BITMAPINFOHEADER, no colour table. Rows of
// 256 pixels are 768 bytes, already a multiple of 4, so they carry no fill bytes.
bool writeBmp(const char* path, const std::vector<unsigned char>& picture) {
    const std::uint32_t pixelBytes = kImageSize * kImageSize * 3;
    const std::uint32_t offset = 14 + 40;
    std::vector<unsigned char> file;
    file.reserve(offset + pixelBytes);
    file.push_back('B');
    file.push_back('M');
    putLittleEndian(file, offset + pixelBytes, 4);
    putLittleEndian(file, 0, 4);  // reserved
    putLittleEndian(file, offset, 4);
    putLittleEndian(file, 40, 4);
    putLittleEndian(file, kImageSize, 4);  // width
    putLittleEndian(file, kImageSize, 4);  // height, positive: bottom row first
    putLittleEndian(file, 1, 2);           // planes
    putLittleEndian(file, 24, 2);          // bits per pixel
    putLittleEndian(file, 0, 4);           // BI_RGB, uncompressed
    putLittleEndian(file, pixelBytes, 4);
    putLittleEndian(file, 2835, 4);  // 72 dpi, in pixels per metre
    putLittleEndian(file, 2835, 4);
    putLittleEndian(file, 0, 4);  // colours used
    putLittleEndian(file, 0, 4);  // important colours
    for (int y = kImageSize - 1; y >= 0; --y) {
        for (int x = 0; x < kImageSize; ++x) {
            unsigned char grey = picture[static_cast<std::size_t>(y * kImageSize + x)];
            file.push_back(grey);  // blue
            file.push_back(grey);  // green
            file.push_back(grey);  // red
        }
    }
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr) {
        std::fprintf(stderr, "make_font: cannot write %s\n", path);
        return false;
    }
    bool ok = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    ok = std::fclose(out) == 0 && ok;
    if (!ok) std::fprintf(stderr, "make_font: cannot write %s\n", path);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: make_font <output.bmp> [set-0 font] [set-1 font]\n"
                             "defaults: %s\n          %s\n",
                     kDefaultSet0Font, kDefaultSet1Font);
        return 2;
    }
    const char* fontPaths[2] = {argc > 2 ? argv[2] : kDefaultSet0Font, argc > 3 ? argv[3] : kDefaultSet1Font};

    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "make_font: FreeType does not start\n");
        return 1;
    }
    // FREETYPE_PROPERTIES in the environment could pick another TrueType interpreter; pin the default.
    FT_UInt interpreter = TT_INTERPRETER_VERSION_40;
    FT_Property_Set(library, "truetype", "interpreter-version", &interpreter);

    static GlyphSet sets[2];
    bool ok = renderSet(library, fontPaths[0], kPixelSizes[0], sets[0]) &&
              renderSet(library, fontPaths[1], kPixelSizes[1], sets[1]);
    FT_Done_FreeType(library);
    if (!ok) return 1;
    drawDelBox(sets[0]);
    drawDelBox(sets[1]);

    int baseline = 0;
    if (!findBaseline(sets, 2, baseline)) return 1;
    std::vector<unsigned char> picture(static_cast<std::size_t>(kImageSize * kImageSize), 0);
    placeSet(sets[0], 0, baseline, picture);
    placeSet(sets[1], 128, baseline, picture);
    return writeBmp(argv[1], picture) ? 0 : 1;
}
