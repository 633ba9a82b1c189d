/*
 * Fixes the small format language of formatString, in which a specifier in braces names an
 * argument by index, then its width, precision and type. The tables of cases pass one C++ type
 * throughout, so differences in the output come from the specifier alone. On a malformed specifier
 * or unsuitable argument, the text produced so far is returned and the rest is dropped.
 */
#include "engine/core/base/format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/core/base/gstring.h"

namespace {

TEST(Format, ArgumentsByIndexAndPosition) {
  EXPECT_EQ(formatString("{0:d} of {1:d}", 3, 7), "3 of 7");
  // Arguments have to be used first in order, 0 before 1; after that an earlier one may be
  // repeated, as in the cases below.
  EXPECT_EQ(formatString("{1:d}", 3, 7), "");  // an index may not skip ahead
  EXPECT_EQ(formatString("{0:d}{0:x}", 255), "255ff");
  EXPECT_EQ(formatString("{0:d} {1:d} {0:d}", 1, 2), "1 2 1");
  EXPECT_EQ(formatString("a {0:d} {1:d}", 1), "a 1 ");  // no second argument: ends there
}

TEST(Format, IntegerWidthsAndBases) {
  struct Case {
    const char* format;
    long long value;
    const char* expected;
  };
  const Case cases[] = {
      {"{0:5d}", 42, "   42"},
      {"{0:-5d}", 42, "42   "},
      {"{0:05d}", -42, "-0042"},
      {"{0:05d}", 42, "00042"},
      {"{0:x}", 255, "ff"},
      {"{0:x}", -1, "-1"},
      {"{0:o}", 8, "10"},
      {"{0:b}", 5, "101"},
      {"{0:ud}", -1, "4294967295"},
      {"{0:ld}", 4294967292LL, "-4"},  // "l" is 32 bits
      {"{0:lld}", 4294967292LL, "4294967292"},
      {"{0:llx}", -255, "-ff"},
      {"{0:02x}", 10, "0a"},
      {"{0:d}", 0, "0"},
  };
  // Zero padding goes between sign and digits, and the sign counts towards the width: -42 in five
  // places is -0042. Negative numbers in other bases show a minus sign and the magnitude, so -255
  // is -ff and not two's complement.
  for (const Case& c : cases) EXPECT_EQ(formatString(c.format, c.value), c.expected) << c.format;
  EXPECT_EQ(formatString("{0:ulld}", std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
  // The magnitude of this value does not fit in a signed 64-bit integer, so simple negation would
  // overflow.
  EXPECT_EQ(formatString("{0:lld}", std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

TEST(Format, Reals) {
  struct Case {
    const char* format;
    double value;
    const char* expected;
  };
  const Case cases[] = {
      {"{0:.2f}", 2.5, "2.50"},
      {"{0:.2f}", -0.125, "-0.13"},
      {"{0:.3g}", 2.5, "2.5"},
      {"{0:.2g}", 3, "3"},
      {"{0:f}", 3, "3."},
      {"{0:.2f}", 1e-40, "0.00"},
      {"{0:8.3f}", 1.5, "   1.500"},
      {"{0:.4g}", 0.0001, "0.0001"},
  };
  // Ties round away from zero, -0.125 giving -0.13. The g form drops trailing zeros, and f without
  // a precision keeps the bare point.
  for (const Case& c : cases) EXPECT_EQ(formatString(c.format, c.value), c.expected) << c.format;
  // Both values exceed the largest float, about 3.4028e38, and print as the same number.
  EXPECT_EQ(formatString("{0:.2f}", 1e39), formatString("{0:.2f}", 3.403e38));
  EXPECT_EQ(formatString("{0:.2f}", std::numeric_limits<double>::quiet_NaN()), "0.00");
}

TEST(Format, TextCharactersAndSpaces) {
  EXPECT_EQ(formatString("{0:5s}|", "ab"), "ab   |");
  // A minus sign works the other way round for text than for numbers: it aligns to the right.
  EXPECT_EQ(formatString("{0:-5s}|", "ab"), "   ab|");
  EXPECT_EQ(formatString("[{0:t}]", GString("a\0b", 3)), std::string("[a\0b]", 5));
  EXPECT_EQ(formatString("'{0:c}'", '{'), "'{'");
  EXPECT_EQ(formatString("a{0:w}b", 3), "a   b");
  EXPECT_EQ(formatString("{0:s}", static_cast<const char*>(nullptr)), "");
}

TEST(Format, BracesAndMalformedSpecifiers) {
  // Doubled braces stand for single ones, so what lies between them is plain text and the 5 goes
  // unused.
  EXPECT_EQ(formatString("{{0:d}}", 5), "{0:d}");
  EXPECT_EQ(formatString("a}b"), "a}b");
  EXPECT_EQ(formatString("ab{x}cd"), "ab");
  EXPECT_EQ(formatString("ab{0d}", 1), "ab");
  EXPECT_EQ(formatString("ab{0:q}", 1), "ab");
  EXPECT_EQ(formatString("ab{0:d", 1), "ab");
  EXPECT_EQ(formatString("ab{0:dx}", 1), "ab");
  // An argument of the wrong kind ends the output instead of being misread.
  EXPECT_EQ(formatString("n={0:d}!", "text"), "n=");
  EXPECT_EQ(formatString("s={0:s}!", 5), "s=");
}

}  // namespace
