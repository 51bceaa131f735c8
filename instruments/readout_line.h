// The readout as one line of plain text, for a screen reader: what its rows say, in reading order.
#pragma once

#include "instruments/readout.h"

// Room for the widest readout: the focus words, the point row and the curvature row at their widest.
constexpr int readoutLineSize = 320;

// The focus row, then the point row, then the curvature row: a label joined to its value by a space
// ("t = 0.50"), the fields of a row by commas, the rows by semicolons ("curve 1 of 2, Bezier of
// degree 3; t = 0.50, x = 350.0, y = 449.0; curvature = 0.001234, r = 810.4"). Fields on any other
// row (the inset's caption) label a picture, not the readout, and are left out. Empty while no row
// has a field.
void composeReadoutLine(const Readout& readout, char* text, int size);
