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
