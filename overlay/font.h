// The bitmap font: the font texture, 256 glyph display lists and text printing at text cells.
#pragma once

#include <cstdint>

extern uint32_t fontTexture;
extern uint32_t fontListBase;

// Loads data/font.bmp into the texture; 1 on success, 0 after telling the user why.
int loadFontTexture();
void buildFont();
void deleteFont();

// Prints text at a text cell (11 by 16 units, row 0 at the top) in glyph set 0 or 1.
void printText(int32_t column, int32_t row, const char* text, int32_t set);

// One line of a help screen: where it starts, its glyph set and its words.
struct HelpLine {
  int32_t column;
  int32_t row;
  int32_t set;
  const char* text;
};

// Prints each line in turn, as printText does.
void printHelpLines(const HelpLine* lines, int32_t count);

template <int32_t N>
void printHelpLines(const HelpLine (&lines)[N]) {
  printHelpLines(lines, N);
}

// The cells of text at twice the size: 22 units apart, so 36 of them across the scene, and two rows high.
constexpr int32_t largeCellAdvance = 22;
constexpr int32_t largeRowCells = 36;

// Prints text at twice the size (each glyph's quad 32 units square, the pen moving 22 on) from large
// cell `column`, with its bottom where text row `row` has its bottom: it covers rows row - 1 and row.
// The font's texels are magnified unfiltered while it prints, so each stays a sharp square of pixels.
void printLargeText(int32_t column, int32_t row, const char* text, int32_t set);
