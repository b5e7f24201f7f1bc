/*
 * Runs tables of texts through the number parsers and the file name helpers. The parsers return
 * whether the text was accepted and hand the value back through a reference, which is compared
 * only for accepted texts; buildFileName answers with an empty optional when it refuses.
 */
#include "screen/text_tools.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zv {
namespace {

TEST(ParseInteger, AcceptsSignsBlanksAndTheSixteenBitRange) {
  // Blanks after the first character are skipped, so 1 2 is 12, but a sign must come first and "
  // -5" is refused. Text without digits counts as 0. The range is the same on both sides, so
  // -32768 is refused although an int16_t holds it.
  struct Case {
    const char* text;
    bool ok;
    int16_t value;
  } cases[] = {
      {"123", true, 123},   {"-45", true, -45},      {"+7", true, 7},        {"1 2", true, 12},
      {"", true, 0},        {"-", true, 0},          {"   ", true, 0},        {"32767", true, 32767},
      {"-32767", true, -32767}, {"32768", false, 0}, {"-32768", false, 0},   {"12A", false, 0},
      {" -5", false, 0},    {"1.0", false, 0},       {"99999999999999", false, 0},
  };
  for (const Case& c : cases) {
    int16_t v = 0;
    EXPECT_EQ(parseInteger(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(ParseReal, AcceptsExponentsWithLettersOrBareSigns) {
  // A sign within the number starts an exponent, so 1.5-3 is 0.0015. Exponents stop at 307 either
  // way, yet 99E307 is refused too, because 9.9E308 is beyond the largest double.
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"1.5E3", true, 1500.0},  {"1.5D3", true, 1500.0},   {"1.5+3", true, 1500.0},  {"1.5-3", true, 0.0015},
      {".5", true, 0.5},        {"", true, 0.0},           {"-2.25", true, -2.25},   {"1 000", true, 1000.0},
      {"1E-307", true, 1e-307}, {"1E307", true, 1e307},    {"0.1", true, 0.1},       {"1E", true, 1.0},
      {"1.2.3", false, 0},      {"1E308", false, 0},       {"1E-308", false, 0},     {"12A", false, 0},
      {"1E+3.0", false, 0},     {"99E307", false, 0},
  };
  for (const Case& c : cases) {
    // No row expects -1, so an accepted text that leaves the value unset is noticed.
    double v = -1;
    EXPECT_EQ(parseReal(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(ParseReal, IsCorrectlyRoundedForLongDigitStrings) {
  double v = 0;
  ASSERT_TRUE(parseReal("1.2345678901234567890123", v));
  EXPECT_EQ(v, 1.2345678901234567890123);
  ASSERT_TRUE(parseReal("0.000000000000000000000000000000000001", v));
  EXPECT_EQ(v, 1e-36);
  // Far more digits than a double holds, still finite and exact.
  ASSERT_TRUE(parseReal(std::string(70, '9') + "E-70", v));
  // The value is 1 - 1E-70, far closer to 1 than to any other double.
  EXPECT_EQ(v, 1.0);
}

TEST(BuildFileName, JoinsStemAndExtensionAndRefusesUnsafeNames) {
  EXPECT_EQ(buildFileName("ABC", 3, "RST"), "ABC.RST");
  EXPECT_EQ(buildFileName("A1      ", 8, "ABC"), "A1.ABC");
  EXPECT_EQ(buildFileName("A       ", 8, "AB "), "A.AB");
  // The second argument is the longest stem: ten letters are cut to eight, while trailing blanks
  // are dropped from stem and extension.
  EXPECT_EQ(buildFileName("ABCDEFGHIJ", 8, "PID"), "ABCDEFGH.PID");
  EXPECT_EQ(buildFileName("../X", 8, "ABC"), std::nullopt);
  EXPECT_EQ(buildFileName("A\\B", 8, "ABC"), std::nullopt);
  EXPECT_EQ(buildFileName("A\x01", 8, "ABC"), std::nullopt);
  EXPECT_EQ(buildFileName("X", 8, "A/B"), std::nullopt);
  EXPECT_EQ(buildFileName("   ", 8, "ABC"), std::nullopt);
}

TEST(NameText, RefusesWhatWouldBreakAFileName) {
  EXPECT_TRUE(isNameText("ABC"));
  EXPECT_TRUE(isNameText("M$1"));
  // Where char is signed \x80 is negative, so the check must refuse it under either sign.
  for (const char* bad : {"", "A B", "A.B", "A/B", "A\\B", "A\tB", "\x80", "A%"}) EXPECT_FALSE(isNameText(bad)) << bad;
}

}  // namespace
}  // namespace zv
