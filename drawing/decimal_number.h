// A float (a coordinate) or a double (a lesson's t) as the drawing file's decimal: the shortest
// fixed-point text that reads back to the same number, and that text read back.
#pragma once

#include <cstddef>

// Room for any float's text (a sign, up to 39 whole digits, a point and up to 50 decimals) and for
// any word the reader takes for one: a longer word is no float's shortest text.
constexpr std::size_t decimalTextRoom = 96;

// Writes the shortest decimal (no exponent) that reads back to `value`, among those of its length
// the one nearest to it; a zero is "0" whatever its sign. `value` must be finite and below 2^24 in
// size (the drawing's limits), where every float's whole part is exact. Returns the length.
std::size_t writeShortestDecimal(float value, char (&out)[decimalTextRoom]);

// Whether the text has the form -?digits(.digits)?.
bool isDecimalForm(const char* text, std::size_t length);

// Reads a decimal of that form, shorter than decimalTextRoom, as the nearest float (an infinity beyond the
// largest, 0 below the smallest); false when the text is not such a decimal.
bool readDecimal(const char* text, std::size_t length, float& value);

// Room for a double's text within -1 .. 1 (a sign, "0." and at most 324 zeros and digits: 17 digits
// after 307 zeros, a subnormal's fewer after more) and for any word the reader takes for one.
constexpr std::size_t parameterTextRoom = 352;

// The same for a double: the shortest decimal that reads back to `value`, which must lie within
// -1 .. 1 (t is kept exactly, so a lesson's construction comes back to the bit).
std::size_t writeShortestDecimal(double value, char (&out)[parameterTextRoom]);

// A decimal of that form, shorter than parameterTextRoom, read as the nearest double.
bool readDecimal(const char* text, std::size_t length, double& value);
