// Formats numbers identically on every C library: the frame rate with a fixed number of significant
// digits, and plain decimals (no exponent) for the instruments' readout.
#pragma once

// The buffer every number text of the status line is formatted into, one after another.
extern char textBuffer[20];

// Writes value (positive) with the given significant digits into textBuffer and returns it.
char* formatSignificant(double value, int digits);

// Writes value with exactly `decimals` digits after the point (0 to 9; "80.0", "0.05"), rounded half
// up from the same 17 digits formatSignificant starts from; a value that shows as zero has no sign.
// Returns false, leaving out empty, where the value is not finite or the text with its terminating
// zero needs more than `capacity` bytes.
bool formatDecimals(double value, int decimals, char* out, int capacity);

// Writes value with `digits` significant digits (1 to 16) in plain decimals, never an exponent:
// "-0.0002656", "366.0", "3750", "12350"; zero is "0". Returns false as formatDecimals does.
bool formatPlain(double value, int digits, char* out, int capacity);
