// libFuzzer target: formatSignificant must match a reference built on the C library's exact expansion.
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "overlay/number_format.h"

// Input layout: byte 0 picks how the value is made (its value mod 3 is the mode), byte 1 the digit
// count (4 unless its top bit is set, then 1 to 12), the rest is the payload.
//   mode 0: up to 8 payload bytes are the bits of the double (little endian); the sign is cleared,
//           an all-ones exponent loses its top bit and zero becomes the smallest subnormal, so every
//           positive finite double can be reached.
//   mode 1: a decimal text: one byte gives 1 to 24 digits, then one byte per digit.
//   mode 2: a decimal text shaped like a rounding boundary: 1 to 20 leading digits (or as many as
//           the digit count), one more digit (4, 5 and 9 favoured), a run of 0 to 22 zeros or
//           nines, and 0 to 3 last digits. Random bytes seldom spell
//           x.xxx4999999999999 or a 17-digit tie; this mode makes them common.
//   Both text modes end with two bytes of decimal exponent (-345 to 334) and one byte that moves the
//   parsed double by -4 to +4 steps of one unit in the last place, to the doubles beside the text.

namespace {

uint64_t pow10u(int n) {
  uint64_t result = 1;
  for (int i = 0; i < n; ++i) result *= 10;
  return result;
}

// Clamps a parsed value into the positive finite doubles.
double positiveFinite(double value) {
  if (!(value > 0)) return std::nextafter(0.0, 1.0);
  if (std::isinf(value)) return DBL_MAX;
  return value;
}

double valueFromBits(const uint8_t* payload, size_t size) {
  uint64_t bits = 0;
  for (size_t i = 0; i < size && i < 8; ++i) bits |= uint64_t{payload[i]} << (8 * i);
  bits &= ~(uint64_t{1} << 63);
  if ((bits >> 52) == 0x7FF) bits &= ~(uint64_t{1} << 62);
  if (bits == 0) bits = 1;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Reads the payload one byte at a time; past its end every byte is 0.
struct ByteReader {
  const uint8_t* data;
  size_t size;
  size_t at;
  unsigned next() { return at < size ? data[at++] : 0u; }
};

// Appends count digits, the first of a text never 0.
void appendDigits(ByteReader& in, unsigned count, char* text, int& length) {
  for (unsigned i = 0; i < count; ++i) {
    const unsigned byte = in.next();
    const unsigned digit = length == 0 ? 1 + byte % 9 : byte % 10;
    text[length++] = static_cast<char>('0' + digit);
  }
}

double valueFromDecimal(const uint8_t* payload, size_t size, bool boundaryShape, int digits) {
  ByteReader in{payload, size, 0};
  char text[80];
  int length = 0;
  if (!boundaryShape) {
    appendDigits(in, in.next() % 24 + 1, text, length);
  } else {
    // Half the time the boundary sits at the place the formatting rounds at.
    const unsigned lead = in.next();
    appendDigits(in, (lead & 0x80) != 0 ? static_cast<unsigned>(digits) : (lead & 0x7F) % 20 + 1, text,
                 length);
    static const char bridgeDigits[] = "0123456789459459";  // 4, 5 and 9 more often than the others
    text[length++] = bridgeDigits[in.next() % 16];
    const unsigned run = in.next();
    const char runDigit = (run & 0x80) != 0 ? '9' : '0';
    for (unsigned i = 0; i < (run & 0x7F) % 23; ++i) text[length++] = runDigit;
    appendDigits(in, in.next() % 4, text, length);
  }
  const unsigned low = in.next();
  const unsigned high = in.next();
  const int exponent = static_cast<int>((high << 8 | low) % 680) - 345;
  std::snprintf(text + length, sizeof text - static_cast<size_t>(length), "e%d", exponent);
  double value = positiveFinite(std::strtod(text, nullptr));

  const int steps = static_cast<int>(in.next() % 9) - 4;
  for (int i = 0; i < steps; ++i) value = positiveFinite(std::nextafter(value, DBL_MAX));
  for (int i = 0; i > steps; --i) value = positiveFinite(std::nextafter(value, 0.0));
  return value;
}

// The text the rounding rules give, from the C library's decimal expansion of the double. A double
// has at most 767 significant digits, so 801 of them are the exact value followed by zeros.
void referenceText(double value, int digits, char* out, size_t outSize) {
  constexpr int fraction = 800;
  static char expansion[fraction + 16];
  std::snprintf(expansion, sizeof expansion, "%.*e", fraction, value);
  // expansion = "d.<800 digits>e<sign><exponent>"
  char all[fraction + 1];
  all[0] = expansion[0];
  std::memcpy(all + 1, expansion + 2, fraction);
  for (int i = 780; i <= fraction; ++i) {
    if (all[i] != '0') {
      std::fprintf(stderr, "the C library's expansion of %a is not exact: %s\n", value, expansion);
      std::abort();
    }
  }
  int p = std::atoi(expansion + 2 + fraction + 1) + 1;  // value = 0.d1d2... * 10^p

  // The first 17 digits, the 17th rounded half up by what follows it (digit 18 decides).
  uint64_t first17 = 0;
  for (int i = 0; i < 17; ++i) first17 = first17 * 10 + static_cast<uint64_t>(all[i] - '0');
  if (all[17] >= '5') ++first17;
  if (first17 == pow10u(17)) {
    first17 = pow10u(16);
    ++p;
  }

  // Rounded half up to `digits` significant digits; both forms round at that same place.
  uint64_t kept = first17 / pow10u(17 - digits);
  if (first17 / pow10u(16 - digits) % 10 >= 5) ++kept;
  const bool carried = kept == pow10u(digits);

  char text[64];
  if (p < 0 || p > digits) {
    if (carried) kept = pow10u(digits - 1);
    const int shown = p - 1 + (carried ? 1 : 0);
    const uint64_t lead = kept / pow10u(digits - 1);
    char rest[16];
    std::snprintf(rest, sizeof rest, "%0*llu", digits - 1,
                  static_cast<unsigned long long>(kept % pow10u(digits - 1)));
    if (digits == 1) rest[0] = '\0';
    size_t restLength = std::strlen(rest);
    while (restLength > 0 && rest[restLength - 1] == '0') rest[--restLength] = '\0';
    std::snprintf(text, sizeof text, "%llu.%se%c%03d", static_cast<unsigned long long>(lead), rest,
                  shown < 0 ? '-' : '+', shown < 0 ? -shown : shown);
  } else {
    // kept counts units of 10^(p - digits); a carry makes it one digit longer.
    const int fractionDigits = digits - p;
    const uint64_t integer = kept / pow10u(fractionDigits);
    if (fractionDigits == 0) {
      std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(integer));
    } else {
      std::snprintf(text, sizeof text, "%llu.%0*llu", static_cast<unsigned long long>(integer),
                    fractionDigits, static_cast<unsigned long long>(kept % pow10u(fractionDigits)));
      size_t length = std::strlen(text);
      while (text[length - 1] == '0') text[--length] = '\0';
    }
  }
  std::snprintf(out, outSize, "%s", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return -1;
  const int digits = (data[1] & 0x80) != 0 ? 1 + (data[1] & 0x7F) % 12 : 4;
  const int mode = data[0] % 3;
  const double value = mode == 0 ? valueFromBits(data + 2, size - 2)
                                 : valueFromDecimal(data + 2, size - 2, mode == 2, digits);

  char expected[64];
  referenceText(value, digits, expected, sizeof expected);
  const char* actual = formatSignificant(value, digits);
  if (actual != textBuffer || std::strcmp(actual, expected) != 0) {
    std::fprintf(stderr, "value %a (%.17g), %d digits: formatSignificant gave \"%s\", expected \"%s\"\n",
                 value, value, digits, actual, expected);
    std::abort();
  }
  return 0;
}
