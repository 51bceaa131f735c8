// Formats the frame rate with a fixed number of significant digits, identically on every C library.
#pragma once

// The buffer every number text of the status line is formatted into, one after another.
extern char textBuffer[20];

// Writes value (positive) with the given significant digits into textBuffer and returns it.
char* formatSignificant(double value, int digits);
