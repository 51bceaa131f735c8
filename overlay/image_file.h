// Reading the font image from disk: the file test, the reader with its message boxes.
#pragma once

#include "overlay/bmp_decoder.h"

// Reads and decodes a BMP file; on failure shows the reader's message box and returns null.
RgbImage* readBmpImage(const char* path);

// Null for a null path or a file that cannot be opened (silently); otherwise readBmpImage.
RgbImage* loadImage(const char* path);

// Releases the pixel buffer, then the record.
void freeImage(RgbImage* image);
