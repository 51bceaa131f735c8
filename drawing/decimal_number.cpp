// The drawing file's decimals. Where the C++ library converts floats itself (std::to_chars and
// std::from_chars), it does; the page's library has neither, so there the shortest text is found by
// trying each length with printf's correctly rounded digits, which picks the same text (a unit test
// builds this path natively, SPLINORA_PORTABLE_DECIMALS, and compares).
#include "drawing/decimal_number.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
// printf's "%.*e" digits of `value` (digit count `precision` + 1), moved into fixed-point form.
std::size_t fixedFromExponent(const char* scientific, char (&out)[decimalTextRoom]) {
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
#endif

}  // namespace

std::size_t writeShortestDecimal(float value, char (&out)[decimalTextRoom]) {
  if (value == 0.0f) {
    out[0] = '0';
    return 1;
  }
#if defined(SPLINORA_FLOAT_CHARCONV)
  const std::to_chars_result written = std::to_chars(out, out + decimalTextRoom, value, std::chars_format::fixed);
  return static_cast<std::size_t>(written.ptr - out);
#else
  // The nearest decimal of each length in turn; the first that reads back is the shortest.
  char scientific[64];
  for (int precision = 0; precision < 9; ++precision) {
    std::snprintf(scientific, sizeof scientific, "%.*e", precision, static_cast<double>(value));
    if (std::strtof(scientific, nullptr) == value) break;
  }
  return fixedFromExponent(scientific, out);
#endif
}

bool readDecimal(const char* text, std::size_t length, float& value) {
  if (length == 0 || length >= decimalTextRoom || !isDecimalForm(text, length)) return false;
#if defined(SPLINORA_FLOAT_CHARCONV)
  const bool negative = text[0] == '-';
  const std::from_chars_result read = std::from_chars(text, text + length, value, std::chars_format::fixed);
  if (read.ptr != text + length) return false;
  if (read.ec == std::errc()) return true;
  // Beyond every float: too large when its whole part is not 0, else too small.
  const bool large = text[negative ? 1 : 0] != '0';
  value = large ? HUGE_VALF : 0.0f;
  if (negative) value = -value;
  return true;
#else
  char copy[decimalTextRoom];
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  char* end = nullptr;
  value = std::strtof(copy, &end);  // the page's C library reads a point whatever the locale
  return end == copy + length;
#endif
}
