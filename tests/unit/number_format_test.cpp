// Significant-digit texts: the frame-rate table, rounding and carry boundaries, extremes, odd inputs.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "overlay/number_format.h"

namespace {

struct Row {
  double value;
  int digits;
  const char* text;
};

void expectRows(const Row* rows, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const Row& row = rows[i];
    char* result = formatSignificant(row.value, row.digits);
    EXPECT_EQ(result, textBuffer);
    EXPECT_STREQ(result, row.text) << "value " << row.value << " (%a " << std::hexfloat << row.value
                                   << std::defaultfloat << "), digits " << row.digits;
  }
}

TEST(NumberFormat, FrameRateTable) {
  const Row rows[] = {
      {60, 4, "60."},          {59.875, 4, "59.88"},     {143.2, 4, "143.2"},   {999.95, 4, "1000."},
      {1234.5, 4, "1235"},     {9999.7, 4, "10000"},     {0.5, 4, "0.5"},       {0.12345, 4, "0.1235"},
      {0.0625, 4, "6.25e-002"}, {0.05, 4, "5.e-002"},    {12345, 4, "1.235e+004"}, {20000, 4, "2.e+004"},
  };
  expectRows(rows, sizeof rows / sizeof rows[0]);
}

// Where the rounding carries into a new digit, and where the form switches.
TEST(NumberFormat, CarriesAndFormBoundaries) {
  const Row rows[] = {
      {9.99995, 4, "10."},        // fixed form: the carry adds an integer digit, the fraction count stays
      {99.995, 4, "100."},
      {0.99995, 4, "1."},         // from "0." to "1."
      {9999.5, 4, "10000"},       // no fraction digits, so no decimal point
      {9999.4999, 4, "9999"},
      {1000, 4, "1000"},
      {10000, 4, "1.e+004"},      // five integer digits: exponent form
      {0.1, 4, "0.1"},
      {0.099995, 4, "1.e-001"},   // below 0.1 before rounding: exponent form, and the carry lifts it
      {0.0999949, 4, "9.999e-002"},
      {1e-5, 4, "1.e-005"},
      {1, 4, "1."},
      {0.001, 4, "1.e-003"},
  };
  expectRows(rows, sizeof rows / sizeof rows[0]);
}

// The digits come from the double's exact value cut to 17 digits: digit 18 decides the 17th, and only
// then is the result rounded to the digits asked for.
TEST(NumberFormat, SeventeenDigitsRoundFirst) {
  const Row rows[] = {
      // 100.04999999999999715...: 17 digits 10004999999999999|7 round to 10005000000000000, then 100.1.
      {100.05, 4, "100.1"},
      // 100.34999999999999431...: digit 18 is 4, the 17 digits stay below the tie.
      {100.35, 4, "100.3"},
      // 1.23449999999999993...: below the tie, whatever a shortest-text printer would say.
      {1.2345, 4, "1.234"},
      {1.2345, 5, "1.2345"},
      // 9.99999999999999999881...e-15: the 17-digit rounding carries into a new leading digit.
      {1e-14, 4, "1.e-014"},
      {1e-14, 12, "1.e-014"},
      // 0.1 is 0.1000000000000000055...: the digits beyond 17 never show.
      {0.1, 12, "0.1"},
      {1.0 / 3.0, 12, "0.333333333333"},
      {2.0 / 3.0, 12, "0.666666666667"},
  };
  expectRows(rows, sizeof rows / sizeof rows[0]);
}

TEST(NumberFormat, ExtremeDoubles) {
  const Row rows[] = {
      {1e300, 4, "1.e+300"},
      {DBL_MAX, 4, "1.798e+308"},
      {DBL_MIN, 4, "2.225e-308"},
      {std::numeric_limits<double>::denorm_min(), 4, "4.941e-324"},
      {std::numeric_limits<double>::denorm_min(), 12, "4.94065645841e-324"},
      {DBL_MAX, 12, "1.79769313486e+308"},
      {9007199254740993.0, 4, "9.007e+015"},
  };
  expectRows(rows, sizeof rows / sizeof rows[0]);
}

// Other digit counts follow the same rules; counts outside 1..12 act as the nearest end.
TEST(NumberFormat, DigitCounts) {
  const Row rows[] = {
      {60, 1, "6.e+001"},    {60, 2, "60"},        {59.875, 3, "59.9"},   {59.875, 7, "59.875"},
      {0.5, 1, "0.5"},       {1234.5, 0, "1.e+003"}, {1234.5, -7, "1.e+003"},
      {123456789012345.0, 12, "1.23456789012e+014"}, {123456789012.5, 12, "123456789013"},
      {123456789012345.0, 1000, "1.23456789012e+014"},
  };
  expectRows(rows, sizeof rows / sizeof rows[0]);
}

// Every whole number of frames per second below 10000 is exact: below 1000 the point stays.
TEST(NumberFormat, WholeRatesBelowTenThousand) {
  for (int n = 1; n < 10000; ++n) {
    const std::string expected = std::to_string(n) + (n < 1000 ? "." : "");
    ASSERT_STREQ(formatSignificant(n, 4), expected.c_str()) << n;
  }
}

// Two frames in the same millisecond make the rate 1/0; the other texts cover values a rate cannot
// normally have.
TEST(NumberFormat, ValuesThatAreNotPositiveFinite) {
  const double inf = std::numeric_limits<double>::infinity();
  const Row rows[] = {
      {inf, 4, "inf"},    {-inf, 4, "-inf"},  {std::numeric_limits<double>::quiet_NaN(), 4, "nan"},
      {0.0, 4, "0."},     {-0.0, 4, "0."},    {-60, 4, "-60."},
      {-0.0625, 4, "-6.25e-002"},
  };
  expectRows(rows, sizeof rows / sizeof rows[0]);
  EXPECT_STREQ(formatSignificant(static_cast<double>(1.0f / 0.0f), 4), "inf");
}

// The longest texts, at the widest digit count, still end inside the 20-byte buffer.
TEST(NumberFormat, LongestTextsFitTheBuffer) {
  const double values[] = {-DBL_MAX, -std::numeric_limits<double>::denorm_min(), -DBL_MIN, -9.99999999999e-100,
                           -0.99999999999951, -123456789012.5, 99999999999.99};
  for (double value : values) {
    for (int digits = -1; digits <= 40; ++digits) {
      std::memset(textBuffer, 'x', sizeof textBuffer);
      formatSignificant(value, digits);
      EXPECT_NE(std::memchr(textBuffer, '\0', sizeof textBuffer), nullptr) << value << " " << digits;
    }
  }
  EXPECT_STREQ(formatSignificant(-std::numeric_limits<double>::denorm_min(), 12), "-4.94065645841e-324");
  EXPECT_EQ(std::strlen(textBuffer), 19u);
}

}  // namespace

namespace {

struct PlainRow {
  double value;
  int places;  // decimals for formatDecimals, significant digits for formatPlain
  const char* text;
};

std::string decimals(double value, int places) {
  char out[400];
  return formatDecimals(value, places, out, sizeof out) ? out : "(false)";
}

std::string plain(double value, int places) {
  char out[400];
  return formatPlain(value, places, out, sizeof out) ? out : "(false)";
}

// Fixed decimals: t and the coordinates of the readout, from the same 17 digits, half up, never "-0.0".
TEST(NumberFormat, FixedDecimals) {
  const PlainRow rows[] = {
      {0.0, 2, "0.00"},       {0.05, 2, "0.05"},          {0.5, 2, "0.50"},         {1.0, 2, "1.00"},
      {0.123, 3, "0.123"},    {0.99951, 3, "1.000"},      {80, 1, "80.0"},          {-0.04, 1, "0.0"},
      {-0.0, 1, "0.0"},       {-0.05, 1, "-0.1"},         {0.05, 1, "0.1"},         {0.049999, 1, "0.0"},
      {1000000, 1, "1000000.0"}, {-1000000, 1, "-1000000.0"}, {999999.96875, 1, "1000000.0"},
      // 999999.95 is 999999.94999999995...: digit 17 is 5, digit 18 a 3, so the tenth stays at 9.
      {999999.95, 1, "999999.9"},
      // 100.05 is 100.04999999999999715...: its 17 digits round up to 100.05000000000000, so 100.1.
      {100.05, 1, "100.1"},   {100.35, 1, "100.3"},       {2.5, 0, "3"},            {0.4, 0, "0"},
      {-0.6, 0, "-1"},        {1e20, 1, "100000000000000000000.0"},
      {123456789.123, 9, "123456789.123000000"},  // past 17 digits, zeros as formatSignificant has them
      {std::numeric_limits<double>::denorm_min(), 9, "0.000000000"},
      {0.0625, 12, "0.062500000"},  // decimals above 9 act as 9
  };
  for (const PlainRow& row : rows)
    EXPECT_EQ(decimals(row.value, row.places), row.text) << row.value << " with " << row.places << " decimals";
}

// Significant digits in plain decimals: the curvature and radius of the readout.
TEST(NumberFormat, PlainSignificantDigits) {
  const PlainRow rows[] = {
      {-0.0002656, 4, "-0.0002656"}, {366.0, 4, "366.0"},     {3750, 4, "3750"},        {12345, 4, "12350"},
      {0.01, 4, "0.01000"},          {0.0, 4, "0"},           {-0.0, 4, "0"},           {1.0 / 366, 4, "0.002732"},
      {9999.5, 4, "10000"},          {0.099995, 4, "0.1000"}, {999.95, 4, "1000"},      {99.995, 4, "100.0"},
      {1e-14, 4, "0.00000000000001000"},  // 17 digits carry into a new leading digit, as formatSignificant
      {1e20, 4, "100000000000000000000"}, {1.2345, 4, "1.234"},                       {-60, 1, "-60"},
      // 2/3 is 0.66666666666666662966...: 17 digits end in 3, so 16 digits end in 6.
      {2.0 / 3.0, 16, "0.6666666666666666"}, {2.0 / 3.0, 40, "0.6666666666666666"}, {5, 0, "5"},
  };
  for (const PlainRow& row : rows)
    EXPECT_EQ(plain(row.value, row.places), row.text) << row.value << " with " << row.places << " digits";
}

// Both agree with formatSignificant's digits wherever it writes the fixed form, so the readout and
// the status line never round one value two ways.
TEST(NumberFormat, PlainDigitsAreFormatSignificantsDigits) {
  const double values[] = {0.1, 0.12345, 1.2345, 59.875, 100.05, 143.2, 999.95, 1234.5, 9999.4999, 0.99995};
  for (double value : values) {
    std::string significant = formatSignificant(value, 4);
    std::string mine = plain(value, 4);
    // formatSignificant drops the zeros that end the fraction and keeps a lone point.
    while (mine.find('.') != std::string::npos && mine.back() == '0') mine.pop_back();
    if (significant.back() == '.' && mine.find('.') == std::string::npos) mine += '.';
    EXPECT_EQ(mine, significant) << value;
  }
}

// Values that have no plain text, and buffers too small for the text, give false and an empty text.
TEST(NumberFormat, PlainTextsThatCannotBeWritten) {
  const double inf = std::numeric_limits<double>::infinity();
  for (double value : {inf, -inf, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(decimals(value, 1), "(false)");
    EXPECT_EQ(plain(value, 4), "(false)");
  }
  char out[7];
  std::memset(out, 'x', sizeof out);
  EXPECT_FALSE(formatDecimals(-1000.25, 1, out, sizeof out));  // "-1000.3" needs 8 bytes
  EXPECT_STREQ(out, "");
  EXPECT_TRUE(formatDecimals(-100.25, 1, out, sizeof out));
  EXPECT_STREQ(out, "-100.3");
  EXPECT_FALSE(formatPlain(0.0001234, 4, out, sizeof out));
  EXPECT_FALSE(formatPlain(1.0, 4, out, 0));
  // The longest texts of any double fit a buffer of 360 and end there.
  char wide[360];
  EXPECT_TRUE(formatDecimals(-DBL_MAX, 9, wide, sizeof wide));
  EXPECT_EQ(std::strlen(wide), 1u + 309u + 1u + 9u);
  EXPECT_TRUE(formatPlain(-std::numeric_limits<double>::denorm_min(), 16, wide, sizeof wide));
  EXPECT_EQ(std::strlen(wide), 1u + 2u + 323u + 16u);
}

// The reference: the C library's exact expansion (glibc prints every digit of a double), cut to 17
// digits half up on the 18th, then rounded half up again at the place asked for, all in text.
struct Expansion {
  std::string digits;  // 17 digits, value = 0.digits * 10^power
  int power;
};

// Rounds the digit text half up to `keep` digits; a carry out of the first digit adds a "1" in front.
std::string roundText(const std::string& digits, int keep, bool& carried) {
  std::string kept = digits.substr(0, static_cast<size_t>(keep));
  carried = false;
  if (static_cast<size_t>(keep) < digits.size() && digits[static_cast<size_t>(keep)] >= '5') {
    int i = keep - 1;
    while (i >= 0 && kept[static_cast<size_t>(i)] == '9') kept[static_cast<size_t>(i--)] = '0';
    if (i >= 0) {
      ++kept[static_cast<size_t>(i)];
    } else {
      kept.insert(kept.begin(), '1');
      carried = true;
    }
  }
  return kept;
}

Expansion expansionOf(double magnitude) {
  std::vector<char> text(1200);
  std::snprintf(text.data(), text.size(), "%.799e", magnitude);
  const std::string all(text.data());
  const size_t e = all.find('e');
  const std::string digits = all.substr(0, 1) + all.substr(2, e - 2);
  bool carried = false;
  std::string kept = roundText(digits, 17, carried);
  int power = std::atoi(all.c_str() + e + 1) + 1 + (carried ? 1 : 0);
  kept.resize(17);
  return {kept, power};
}

std::string referenceDecimals(double value, int places) {
  std::string whole;  // value * 10^places, rounded, without leading zeros
  if (value != 0.0) {
    Expansion x = expansionOf(std::fabs(value));
    const int count = x.power + places;
    if (count > 0) {
      std::string padded = x.digits;
      while (padded.size() < static_cast<size_t>(count) + 1) padded += '0';
      bool carried = false;
      whole = roundText(padded, count, carried);
    } else if (count == 0 && x.digits[0] >= '5') {
      whole = "1";
    }
  }
  while (whole.size() < static_cast<size_t>(places) + 1) whole.insert(whole.begin(), '0');
  std::string text = whole.substr(0, whole.size() - static_cast<size_t>(places));
  if (places > 0) text += "." + whole.substr(whole.size() - static_cast<size_t>(places));
  const bool shownZero = whole.find_first_not_of('0') == std::string::npos;
  return (std::signbit(value) && !shownZero ? "-" : "") + text;
}

std::string referencePlain(double value, int places) {
  if (value == 0.0) return "0";
  const Expansion x = expansionOf(std::fabs(value));
  bool carried = false;
  std::string r = roundText(x.digits, places, carried);
  const int power = x.power + (carried ? 1 : 0);
  r.resize(static_cast<size_t>(places));
  std::string text;
  if (power <= 0) {
    text = "0." + std::string(static_cast<size_t>(-power), '0') + r;
  } else if (power < places) {
    text = r.substr(0, static_cast<size_t>(power)) + "." + r.substr(static_cast<size_t>(power));
  } else {
    text = r + std::string(static_cast<size_t>(power - places), '0');
  }
  return (value < 0 ? "-" : "") + text;
}

// Random doubles over every magnitude the readout meets and far beyond, and values a step beside
// ties at the places the readout rounds at.
TEST(NumberFormat, PlainTextsMatchTheExactExpansion) {
  uint64_t state = 0x5eed;
  const auto next = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return state >> 11;
  };
  for (int n = 0; n < 20000; ++n) {
    double value;
    if (n % 2 == 0) {
      // Any finite double.
      uint64_t bits = next() << 11 | next() >> 42;
      if ((bits >> 52 & 0x7FF) == 0x7FF) bits ^= uint64_t{1} << 62;
      std::memcpy(&value, &bits, sizeof value);
    } else {
      // k / 10^places + a tenth of a unit either way, and whole ties, in the readout's range.
      const int places = static_cast<int>(next() % 4);
      const double scale = std::pow(10.0, places);
      const double k = static_cast<double>(next() % 20000001) - 10000000.0;
      const double nudge = (static_cast<double>(next() % 11) - 5.0) / 10.0;
      value = (k + 0.5 + nudge) / scale;
    }
    const int places = static_cast<int>(next() % 10);
    const int digits = 1 + static_cast<int>(next() % 16);
    ASSERT_EQ(decimals(value, places), referenceDecimals(value, places)) << std::hexfloat << value;
    ASSERT_EQ(plain(value, digits), referencePlain(value, digits)) << std::hexfloat << value << " " << digits;
  }
}

}  // namespace
