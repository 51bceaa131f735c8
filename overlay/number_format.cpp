// Significant-digit and plain decimal formatting, from the exact decimal value of the double.
#include "overlay/number_format.h"

#include <cstdint>
#include <cstring>

char textBuffer[20];

namespace {

// A double is m * 2^e with m < 2^53 and e in [-1074, 971]. Its exact decimal value is N * 10^-k with
// N = m << e (k = 0) when e >= 0, and N = m * 5^k (k = -e) when e < 0. The largest N, 2^53 * 5^1074,
// is below 2^2547, so 80 limbs of 32 bits always suffice; the number lives on the stack.
constexpr int limbCapacity = 80;

struct BigNumber {
  uint32_t limb[limbCapacity];  // least significant first
  int used;                     // limbs in use; the top one is not zero unless the number is zero
};

void multiplySmall(BigNumber& n, uint32_t factor) {
  uint64_t carry = 0;
  for (int i = 0; i < n.used; ++i) {
    const uint64_t product = uint64_t{n.limb[i]} * factor + carry;
    n.limb[i] = static_cast<uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) n.limb[n.used++] = static_cast<uint32_t>(carry);
}

void shiftLeft(BigNumber& n, int bits) {
  const int whole = bits / 32;
  const int part = bits % 32;
  if (part != 0) {
    uint32_t carry = 0;
    for (int i = 0; i < n.used; ++i) {
      const uint32_t next = n.limb[i] >> (32 - part);
      n.limb[i] = (n.limb[i] << part) | carry;
      carry = next;
    }
    if (carry != 0) n.limb[n.used++] = carry;
  }
  if (whole != 0) {
    for (int i = n.used - 1; i >= 0; --i) n.limb[i + whole] = n.limb[i];
    for (int i = 0; i < whole; ++i) n.limb[i] = 0;
    n.used += whole;
  }
}

// Divides in place and returns the remainder.
uint32_t divideSmall(BigNumber& n, uint32_t divisor) {
  uint64_t remainder = 0;
  for (int i = n.used - 1; i >= 0; --i) {
    const uint64_t current = (remainder << 32) | n.limb[i];
    n.limb[i] = static_cast<uint32_t>(current / divisor);
    remainder = current % divisor;
  }
  while (n.used > 0 && n.limb[n.used - 1] == 0) --n.used;
  return static_cast<uint32_t>(remainder);
}

constexpr int keptDigits = 17;

// The first 17 significant digits of a positive finite double (bits without the sign), the 17th
// rounded half up: the exact expansion is cut after digit 18, and a digit 18 of 5 or more rounds up,
// whatever follows it. Returns p, the power of ten with value = 0.d1d2... * 10^p, after that rounding.
int leadingDigits(uint64_t bits, uint8_t digit[keptDigits]) {
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  int exponent = -1074;
  if (biased != 0) {
    mantissa |= uint64_t{1} << 52;
    exponent = biased - 1075;
  }
  while ((mantissa & 1) == 0) {  // fewer powers of five to multiply by
    mantissa >>= 1;
    ++exponent;
  }

  BigNumber n;
  n.limb[0] = static_cast<uint32_t>(mantissa);
  n.limb[1] = static_cast<uint32_t>(mantissa >> 32);
  n.used = n.limb[1] != 0 ? 2 : 1;
  int fractionDigits = 0;
  if (exponent >= 0) {
    shiftLeft(n, exponent);
  } else {
    fractionDigits = -exponent;
    int fives = fractionDigits;
    for (; fives >= 13; fives -= 13) multiplySmall(n, 1220703125u);  // 5^13, the largest below 2^32
    uint32_t rest = 1;
    for (; fives > 0; --fives) rest *= 5;
    multiplySmall(n, rest);
  }

  // N in base 10^9, least significant chunk first; N < 2^2547 < 10^767 needs at most 86 chunks.
  uint32_t chunk[88];
  int chunkCount = 0;
  while (n.used > 0) chunk[chunkCount++] = divideSmall(n, 1000000000u);

  int topDigits = 1;
  for (uint32_t top = chunk[chunkCount - 1]; top >= 10; top /= 10) ++topDigits;
  int power = 9 * (chunkCount - 1) + topDigits - fractionDigits;

  uint8_t expansion[keptDigits + 1];
  int count = 0;
  for (int c = chunkCount - 1; c >= 0 && count < keptDigits + 1; --c) {
    const int width = c == chunkCount - 1 ? topDigits : 9;
    uint32_t scale = 1;
    for (int i = 1; i < width; ++i) scale *= 10;
    for (uint32_t value = chunk[c]; scale > 0 && count < keptDigits + 1; scale /= 10) {
      expansion[count++] = static_cast<uint8_t>(value / scale);
      value %= scale;
    }
  }
  while (count < keptDigits + 1) expansion[count++] = 0;

  std::memcpy(digit, expansion, keptDigits);
  if (expansion[keptDigits] >= 5) {
    int i = keptDigits - 1;
    while (i >= 0 && digit[i] == 9) digit[i--] = 0;
    if (i >= 0) {
      ++digit[i];
    } else {
      digit[0] = 1;
      ++power;
    }
  }
  return power;
}

// Rounds the 17 digits half up to the first `count`; returns true when that carried into a new
// leading digit, leaving rounded = 1 followed by `count` zeros (count + 1 digits).
bool roundTo(const uint8_t digit[keptDigits], int count, uint8_t rounded[keptDigits + 1]) {
  std::memcpy(rounded, digit, static_cast<size_t>(count));
  if (digit[count] < 5) return false;
  int i = count - 1;
  while (i >= 0 && rounded[i] == 9) rounded[i--] = 0;
  if (i >= 0) {
    ++rounded[i];
    return false;
  }
  rounded[0] = 1;
  for (int j = 1; j <= count; ++j) rounded[j] = 0;
  return true;
}

char* appendDigits(char* out, const uint8_t* digits, int count) {
  for (int i = 0; i < count; ++i) *out++ = static_cast<char>('0' + digits[i]);
  return out;
}

// Removes the zeros that end the fraction; the decimal point stays.
char* trimFraction(char* start, char* end) {
  if (std::memchr(start, '.', static_cast<size_t>(end - start)) == nullptr) return end;
  while (end[-1] == '0') --end;
  return end;
}

// Writes a positive finite magnitude with `digits` significant digits; at most digits + 6 characters.
char* writeMagnitude(char* out, uint64_t bits, int digits) {
  uint8_t digit[keptDigits];
  const int power = leadingDigits(bits, digit);
  uint8_t rounded[keptDigits + 1];
  const bool carried = roundTo(digit, digits, rounded);
  char* const start = out;

  if (power < 0 || power > digits) {
    *out++ = static_cast<char>('0' + rounded[0]);
    *out++ = '.';
    out = appendDigits(out, rounded + 1, digits - 1);
    out = trimFraction(start, out);
    int shown = power - 1 + (carried ? 1 : 0);  // between -324 and 308 for any double
    *out++ = 'e';
    *out++ = shown < 0 ? '-' : '+';
    if (shown < 0) shown = -shown;
    *out++ = static_cast<char>('0' + shown / 100);
    *out++ = static_cast<char>('0' + shown / 10 % 10);
    *out++ = static_cast<char>('0' + shown % 10);
    return out;
  }

  // Fixed form: the integer digits, then digits - power fraction digits; a carry adds one integer
  // digit and keeps the count of fraction digits.
  const int integerDigits = power + (carried ? 1 : 0);
  const int fraction = digits - power;
  if (integerDigits == 0) {
    *out++ = '0';
  } else {
    out = appendDigits(out, rounded, integerDigits);
  }
  if (fraction > 0) {
    *out++ = '.';
    out = appendDigits(out, rounded + integerDigits, fraction);
    out = trimFraction(start, out);
  }
  return out;
}

// The longest plain text of any double: 309 integer digits, the point, 9 decimals (or 324 zeros
// after "0." and 16 digits), a sign and the terminating zero.
constexpr int plainCapacity = 360;

// Splits a double into its sign and, for a finite non-zero magnitude, its 17 leading digits and
// power of ten. Returns false for a value that is not finite; `zero` tells a zero of either sign.
bool splitDouble(double value, bool& negative, bool& zero, uint8_t digit[keptDigits], int& power) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  negative = (bits >> 63) != 0;
  const uint64_t magnitude = bits & ~(uint64_t{1} << 63);
  if (magnitude >= uint64_t{0x7FF} << 52) return false;
  zero = magnitude == 0;
  if (!zero) power = leadingDigits(magnitude, digit);
  return true;
}

// Copies the text with its terminating zero when it fits; otherwise leaves out empty.
bool deliver(const char* text, int length, char* out, int capacity) {
  if (capacity <= 0) return false;
  if (length + 1 > capacity) {
    out[0] = '\0';
    return false;
  }
  std::memcpy(out, text, static_cast<size_t>(length));
  out[length] = '\0';
  return true;
}

bool allZero(const char* digits, int count) {
  for (int i = 0; i < count; ++i)
    if (digits[i] != '0') return false;
  return true;
}

}  // namespace

bool formatDecimals(double value, int decimals, char* out, int capacity) {
  if (decimals < 0) decimals = 0;
  if (decimals > 9) decimals = 9;
  bool negative = false, zero = false;
  uint8_t digit[keptDigits];
  int power = 0;
  if (!splitDouble(value, negative, zero, digit, power)) {
    deliver("", 0, out, capacity);
    return false;
  }

  // The whole number value * 10^decimals, rounded, as a digit string without leading zeros.
  char whole[plainCapacity];
  int length = 0;
  const int count = zero ? -1 : power + decimals;  // the digits kept up to the last decimal
  if (count >= keptDigits) {
    length = static_cast<int>(appendDigits(whole, digit, keptDigits) - whole);
    while (length < count) whole[length++] = '0';  // beyond the 17 digits, as formatSignificant has them
  } else if (count > 0) {
    uint8_t rounded[keptDigits + 1];
    const bool carried = roundTo(digit, count, rounded);
    length = static_cast<int>(appendDigits(whole, rounded, count + (carried ? 1 : 0)) - whole);
  } else if (count == 0 && digit[0] >= 5) {
    whole[length++] = '1';  // below the last decimal's unit, rounded up to it
  }

  char text[plainCapacity];
  int n = 0;
  if (negative && length > 0 && !allZero(whole, length)) text[n++] = '-';
  if (length <= decimals) {
    text[n++] = '0';
    if (decimals > 0) text[n++] = '.';
    for (int i = length; i < decimals; ++i) text[n++] = '0';
    for (int i = 0; i < length; ++i) text[n++] = whole[i];
  } else {
    for (int i = 0; i < length - decimals; ++i) text[n++] = whole[i];
    if (decimals > 0) text[n++] = '.';
    for (int i = length - decimals; i < length; ++i) text[n++] = whole[i];
  }
  return deliver(text, n, out, capacity);
}

bool formatPlain(double value, int digits, char* out, int capacity) {
  if (digits < 1) digits = 1;
  if (digits > keptDigits - 1) digits = keptDigits - 1;
  bool negative = false, zero = false;
  uint8_t digit[keptDigits];
  int power = 0;
  if (!splitDouble(value, negative, zero, digit, power)) {
    deliver("", 0, out, capacity);
    return false;
  }
  if (zero) return deliver("0", 1, out, capacity);

  // value = 0.r1 r2 ... * 10^power after rounding; a carry leaves 1 and zeros, one power up.
  uint8_t rounded[keptDigits + 1];
  if (roundTo(digit, digits, rounded)) ++power;
  char text[plainCapacity];
  int n = 0;
  if (negative) text[n++] = '-';
  if (power <= 0) {
    text[n++] = '0';
    text[n++] = '.';
    for (int i = power; i < 0; ++i) text[n++] = '0';
    n = static_cast<int>(appendDigits(text + n, rounded, digits) - text);
  } else if (power < digits) {
    n = static_cast<int>(appendDigits(text + n, rounded, power) - text);
    text[n++] = '.';
    n = static_cast<int>(appendDigits(text + n, rounded + power, digits - power) - text);
  } else {
    n = static_cast<int>(appendDigits(text + n, rounded, digits) - text);
    for (int i = digits; i < power; ++i) text[n++] = '0';
  }
  return deliver(text, n, out, capacity);
}

char* formatSignificant(double value, int digits) {
  // Twelve digits keep the longest text, a negative number in exponent form (digits + 7 characters),
  // inside the buffer with its terminating zero.
  if (digits < 1) digits = 1;
  if (digits > 12) digits = 12;

  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  const uint64_t magnitude = bits & ~(uint64_t{1} << 63);
  const uint64_t infinity = uint64_t{0x7FF} << 52;

  char* out = textBuffer;
  if (magnitude > infinity) {
    std::memcpy(textBuffer, "nan", 4);
    return textBuffer;
  }
  if (magnitude == 0) {  // a rate has no sign of zero
    std::memcpy(textBuffer, "0.", 3);
    return textBuffer;
  }
  if (negative) *out++ = '-';
  if (magnitude == infinity) {
    std::memcpy(out, "inf", 3);
    out += 3;
  } else {
    out = writeMagnitude(out, magnitude, digits);
  }
  *out = '\0';
  return textBuffer;
}
