// The drawing file's decimals. Where the C++ library converts floats itself (std::to_chars and
// std::from_chars), it does; the page's library has neither, so there the shortest text is found by
// trying each length with printf's correctly rounded digits, which picks the same text (a unit test
// builds this path natively, SPLINORA_PORTABLE_DECIMALS, and compares).
#include "drawing/decimal_number.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <charconv>
#if defined(__cpp_lib_to_chars) && !defined(SPLINORA_PORTABLE_DECIMALS)
#define SPLINORA_FLOAT_CHARCONV 1
#endif

bool isDecimalForm(const char* text, std::size_t length) {
  if (length == 0) return false;
  std::size_t i = text[0] == '-' ? 1 : 0;
  const std::size_t digitsStart = i;
  while (i < length && text[i] >= '0' && text[i] <= '9') ++i;
  if (i == digitsStart) return false;
  if (i == length) return true;
  if (text[i] != '.') return false;
  const std::size_t fractionStart = ++i;
  while (i < length && text[i] >= '0' && text[i] <= '9') ++i;
  return i == length && i > fractionStart;
}

namespace {

#if !defined(SPLINORA_FLOAT_CHARCONV)
// printf's "%.*e" digits (a float's up to 9, a double's up to 17), moved into fixed-point form.
std::size_t fixedFromExponent(const char* scientific, char* out) {
  std::size_t n = 0;
  const char* p = scientific;
  if (*p == '-') out[n++] = *p++;
  char digits[40];
  std::size_t count = 0;
  for (; *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits[count++] = *p;
  const int exponent = std::atoi(p + 1);
  while (count > 1 && digits[count - 1] == '0') --count;
  // digits[0] stands at 10^exponent.
  if (exponent < 0) {
    out[n++] = '0';
    out[n++] = '.';
    for (int k = -1; k > exponent; --k) out[n++] = '0';
    for (std::size_t k = 0; k < count; ++k) out[n++] = digits[k];
    return n;
  }
  for (int k = 0; k <= exponent; ++k) out[n++] = static_cast<std::size_t>(k) < count ? digits[k] : '0';
  if (count > static_cast<std::size_t>(exponent) + 1) {
    out[n++] = '.';
    for (std::size_t k = static_cast<std::size_t>(exponent) + 1; k < count; ++k) out[n++] = digits[k];
  }
  return n;
}

float readBack(const char* text, float) { return std::strtof(text, nullptr); }
double readBack(const char* text, double) { return std::strtod(text, nullptr); }
#endif

// The shortest text of a float or a double; `digits` is the most any of its kind needs.
template <typename Real, std::size_t room>
std::size_t writeShortest(Real value, char (&out)[room], int digits) {
  if (value == Real(0)) {
    out[0] = '0';
    return 1;
  }
#if defined(SPLINORA_FLOAT_CHARCONV)
  (void)digits;
  const std::to_chars_result written = std::to_chars(out, out + room, value, std::chars_format::fixed);
  return static_cast<std::size_t>(written.ptr - out);
#else
  // The nearest decimal of each length in turn; the first that reads back is the shortest.
  char scientific[64];
  for (int precision = 0; precision < digits; ++precision) {
    std::snprintf(scientific, sizeof scientific, "%.*e", precision, static_cast<double>(value));
    if (readBack(scientific, value) == value) break;
  }
  return fixedFromExponent(scientific, out);
#endif
}

template <typename Real, std::size_t room>
bool readShortest(const char* text, std::size_t length, Real& value) {
  if (length == 0 || length >= room || !isDecimalForm(text, length)) return false;
#if defined(SPLINORA_FLOAT_CHARCONV)
  const bool negative = text[0] == '-';
  const std::from_chars_result read = std::from_chars(text, text + length, value, std::chars_format::fixed);
  if (read.ptr != text + length) return false;
  if (read.ec == std::errc()) return true;
  // Beyond every number of its kind: too large when its whole part is not 0, else too small.
  const bool large = text[negative ? 1 : 0] != '0';
  value = large ? std::numeric_limits<Real>::infinity() : Real(0);
  if (negative) value = -value;
  return true;
#else
  char copy[room];
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  char* end = nullptr;
  // The page's C library reads a point whatever the locale.
  if (sizeof(Real) == sizeof(float))
    value = static_cast<Real>(std::strtof(copy, &end));
  else
    value = static_cast<Real>(std::strtod(copy, &end));
  return end == copy + length;
#endif
}

}  // namespace

std::size_t writeShortestDecimal(float value, char (&out)[decimalTextRoom]) {
  return writeShortest(value, out, 9);
}

std::size_t writeShortestDecimal(double value, char (&out)[parameterTextRoom]) {
  return writeShortest(value, out, 17);
}

bool readDecimal(const char* text, std::size_t length, float& value) {
  return readShortest<float, decimalTextRoom>(text, length, value);
}

bool readDecimal(const char* text, std::size_t length, double& value) {
  return readShortest<double, parameterTextRoom>(text, length, value);
}
