/*
 * Checks the fixed-width number text of the output files: the exponent form with a sign column and
 * a signed four-digit exponent, right-aligned fixed and integer fields, strict parsing, and a
 * shortest round-trip form. All of these must hold under a decimal-comma locale.
 */
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/comma_locale.h"

namespace hhlab {
namespace {

TEST(NumberText, ExponentForm) {
  struct Case { double v; int width; const char* text; };
  // The width sets the mantissa digits: 11 gives two decimals, 12 three and 13 four. 9.996 rounds
  // up to 1.00 and carries into the exponent.
  for (const Case& c : {Case{123, 11, " 1.23E+0002"}, Case{-0.00123, 11, "-1.23E-0003"},
                        Case{0, 11, " 0.00E+0000"}, Case{0.001, 12, " 1.000E-0003"},
                        Case{-6.02e23, 13, "-6.0200E+0023"}, Case{9.996, 11, " 1.00E+0001"},
                        Case{1e-300, 11, " 1.00E-0300"}}) {
    EXPECT_EQ(FormatExp(c.v, c.width), c.text) << c.v;
  }
}

TEST(NumberText, FixedFormRightAligned) {
  EXPECT_EQ(FormatFixed(3.14159, 9, 3), "    3.142");
  EXPECT_EQ(FormatFixed(-60, 9, 3), "  -60.000");
  // A value wider than its field is printed whole, not cut.
  EXPECT_EQ(FormatFixed(123456.5, 6, 1), "123456.5");  // wider than the field
  EXPECT_EQ(FormatInt(42, 4), "  42");
}

TEST(NumberText, IgnoresTheLocale) {
  // A locale with a decimal comma must not leak into files, nor change what
  // a number in a file means.
  test::CommaLocale comma;
  if (!comma.active()) GTEST_SKIP() << "no locale with a decimal comma installed (scripts/test creates de_DE.UTF-8)";
  EXPECT_EQ(FormatFixed(1.5, 4, 1), " 1.5");
  EXPECT_EQ(FormatExp(1.5, 11), " 1.50E+0000");
  EXPECT_EQ(FormatRoundTrip(-6.5e-05), "-6.5e-05");
  EXPECT_EQ(ParseDouble("1.5"), 1.5);
  EXPECT_EQ(ParseDouble("-6.1234567890123402E-0002"), -6.1234567890123402E-0002);
  // Parsing refuses a decimal comma even while the comma locale is active.
  EXPECT_EQ(ParseDouble("1,5"), std::nullopt);
  EXPECT_EQ(ParseInt32("-42"), -42);
}

TEST(NumberText, RoundTrip) {
  EXPECT_EQ(FormatRoundTrip(0.1), "0.1");
  EXPECT_EQ(std::stod(FormatRoundTrip(1.0 / 3)), 1.0 / 3);
}

}  // namespace
}  // namespace hhlab
