/*
 * Formats values into fixed-length text records and compares them with the expected text, column
 * by column. A table of formats, values and records covers layout and rounding; separate tests
 * cover appending, cutting at the record length and formats whose repeated part takes no value.
 * Two randomized tests then check the digits, one by reading them back with formatRead, the other
 * against snprintf. The last tests turn to parsing: refused formats must write nothing, and
 * different spellings of one format must write the same records.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "format/formatter.h"

namespace zv {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMax = std::numeric_limits<double>::max();
// For a double, min() is the smallest positive normal value, not the most negative one. With
// denorm_min() below it, the table reaches the three-digit negative exponents.
constexpr double kMin = std::numeric_limits<double>::min();
constexpr double kTiny = std::numeric_limits<double>::denorm_min();

// One format with its values and the records they must give. When values remain at the end of the
// format, a new record starts at the last group, with its repeat count: (I3,2(I2,'|')) writes 1, 2
// and 3, then 4 and 5, then 6 and 7. Without any group the whole format is taken again, so 3X in
// (3X,6I12) indents each record.
struct WriteCase {
  const char* format;
  // Output stops at the first value item that finds no value left, but literals before it are
  // still written: (I3,'x',I3,'y') with one value gives "  1x". A value too wide for its field, or
  // of the wrong kind, fills the field with stars.
  std::vector<FormatValue> values;
  std::vector<std::string> records;  // each padded with blanks to 80 columns when compared
};

// Expected texts of the number fields were checked against an independent formatted-output library.
const WriteCase kWriteCases[] = {
    // Layout of literals, positions, records and repeats.
    {"(I4,'%')", {12345}, {"****%"}},
    {"(I4'%')", {12}, {"  12%"}},
    {"(I2.2,A1,I2.2,A1,I2.2)", {9, ":", 5, ":", 0}, {"09:05:00"}},
    {"(A8,'[',I5,',',I5,']=%')", {"NAME    ", 3}, {"NAME    [    3,"}},
    {"(I3,'x',I3,'y')", {1}, {"  1x"}},
    {"('Diagonal%')", {}, {"Diagonal%"}},
    {"(A8,' = ',1PE14.6,'%')", {"X       ", -0.000125}, {"X        =  -1.250000E-04%"}},
    {"(A8,' = ',I12,'%')", {}, {""}},
    {"(3X,6I12)",
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
     {"              1           2           3           4           5           6",
      "              7           8           9          10          11          12",
      "             13          14"}},
    {"('Todd''s   P=',14X,'Q=',14X,'R=%')", {}, {"Todd's   P=              Q=              R=%"}},
    {"('DESTINATION NAME MUST BE SUPPLIED IN ASSIGNMENT ',               'STATEMENT%')",
     {},
     {"DESTINATION NAME MUST BE SUPPLIED IN ASSIGNMENT STATEMENT%"}},
    {"('EXEEXE: I=',I3,' #I=',I3,' LINES=',2I4/(12I6))",
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18},
     {"EXEEXE: I=  1 #I=  2 LINES=   3   4",
      "     5     6     7     8     9    10    11    12    13    14    15    16", "    17    18"}},
    {"(I3,2(I2,'|'))", {1, 2, 3, 4, 5, 6, 7}, {"  1 2| 3|", " 4| 5|", " 6| 7|"}},
    {"(I5)", {1, int16_t{2}, 3}, {"    1", "    2", "    3"}},
    {"(/1X,A6,I6,2X,A4/)", {"   ROW", 3, "NULL"}, {"", "    ROW     3  NULL", ""}},
    {"('MATRIX : ',A8,'  [',I5,',',I5,']  ',F8.2,3X,                      2(A8,2X),'%')",
     {"A       ", 3, 4, 75.0, "01/02/24", "10:11:12"},
     {"MATRIX : A         [    3,    4]     75.00   01/02/24  10:11:12  %"}},
    {"(A8,2I6,2(2X,A8),I7,I6,F8.2,I3,I6,I3,'%')",
     {"ABC     ", 10, 12, "01/02/24", "10:11:12", 120, 100, 83.33, 0, 17, 1},
     {"ABC         10    12  01/02/24  10:11:12    120   100   83.33  0    17  1%"}},
    {"(A3,'|',A10,'|',A,'|')", {"abcdef", "abc", "xy"}, {"abc|       abc|xy|"}},
    {"(80A1)", {"a", "b", "c"}, {"abc"}},
    {"(I6,1P10D12.4)", {7, 1.5, -2e-3}, {"     7  1.5000D+00 -2.0000D-03"}},
    // The scale factor holds on when the items are taken again.
    {"(1PE10.2/(E10.2))", {1.5, 2.5, 3.5}, {"  1.50E+00", "  2.50E+00", "  3.50E+00"}},
    // ... and applies to E and D items only.
    {"(1PE10.2,F6.2)", {1.5, 1.5}, {"  1.50E+00  1.50"}},
    // Integers: minimum digits, the widest values, no room.
    {"(I2.2,'|',I2.2,'|',I3.0,'|',I3.0,'|',I6,'|',I11,'|',I1,'|',I5.5,'|',I3.3)",
     {5, -5, 0, 7, int16_t{-32768}, std::numeric_limits<int32_t>::min(), -1, -42, 7},
     {"05|**|   |  7|-32768|-2147483648|*|*****|007"}},
    // A value of the wrong kind for its item.
    {"(I4,'|',F6.1,'|',A3,'|',A,'|')", {2.5, 7, 9, 1}, {"****|******|***|*|"}},
    // Fixed point: ties go to the even digit of the exact binary value; -0.0 and negative values
    // that round to zero keep their sign; infinities and NaN never overflow the field.
    {"(F5.2)",
     {0.125, 0.375, 0.625, 2.675, 0.15, 0.35, -0.0, -0.001, 1e-5, 99.995, 123.4, kInf, -kInf, kNaN,
      kMax, kTiny},
     {" 0.12", " 0.38", " 0.62", " 2.67", " 0.15", " 0.35", "-0.00", "-0.00", " 0.00", "*****",
      "*****", "  Inf", " -Inf", "  NaN", "*****", " 0.00"}},
    {"(F3.2)", {0.5, -0.0, 2.5, kNaN, kInf, -kInf}, {".50", "***", "***", "NaN", "Inf", "***"}},
    {"(F3.0)", {2.5, 3.5, 0.5, -0.4, 99.95, 0.0}, {" 2.", " 4.", " 0.", "-0.", "***", " 0."}},
    {"(F2.0)", {0.4, -0.4}, {"0.", "**"}},
    {"(F8.2)", {kInf, -kInf}, {"Infinity", "    -Inf"}},
    {"(F9.2)", {-kInf}, {"-Infinity"}},
    {"(F16.8)",
     {12.5, -3.14159265, 1e5, 0.1, 0.01, kMax, -0.5e-8, 0.5e-8, 1.5e-8},
     {"     12.50000000", "     -3.14159265", " 100000.00000000", "      0.10000000",
      "      0.01000000", "****************", "     -0.00000001", "      0.00000001",
      "      0.00000001"}},
    {"(F30.20)",
     {0.1, 1.0000000000000002},
     {"        0.10000000000000000555", "        1.00000000000000022204"}},
    // Exponent form without scale factor: 0.ddd, the 0 dropped only when there is no room; an
    // exponent beyond two digits drops the letter.
    {"(E12.4)",
     {0.125, -0.000125, 9.99995, 0.0, -0.0, kMax, kMin, kTiny, 1e100, -1e-100, 1e99, 9.99996e99,
      kInf, kNaN, 123.4},
     {"  0.1250E+00", " -0.1250E-03", "  0.1000E+02", "  0.0000E+00", " -0.0000E+00",
      "  0.1798+309", "  0.2225-307", "  0.4941-323", "  0.1000+101", " -0.1000E-99",
      "  0.1000+100", "  0.1000+101", "    Infinity", "         NaN", "  0.1234E+03"}},
    {"(E11.1)",
     {2.5, 3.5, 0.25, 0.05},
     {"    0.2E+01", "    0.4E+01", "    0.2E+00", "    0.5E-01"}},
    {"(E9.4)",
     {0.625, -3.14159265, -kInf, kInf},
     {".6250E+00", "*********", "-Infinity", " Infinity"}},
    {"(E10.3,E9.3)", {-0.5, -0.5}, {"-0.500E+00-.500E+00"}},
    {"(E16.3)", {123.4}, {"       0.123E+03"}},
    {"(E30.20)", {0.1}, {"    0.10000000000000000555E+00"}},
    {"(E12.0)", {123.456}, {"************"}},
    // Scale factor 1: one digit before the point, d after it.
    {"(1PE12.4)",
     {123.4, 0.0, -0.0, 9.99995, 1e100, kMax, kTiny, -1e-100, 1.03125, 1.09375, 1.00005, 0.1, 1e-99,
      9.99995e-100},
     {"  1.2340E+02", "  0.0000E+00", " -0.0000E+00", "  1.0000E+01", "  1.0000+100",
      "  1.7977+308", "  4.9407-324", " -1.0000-100", "  1.0312E+00", "  1.0938E+00",
      "  1.0001E+00", "  1.0000E-01", "  1.0000E-99", "  9.9999-100"}},
    {"(1PE6.0,2PE12.4,-1PE12.4,1PD12.4)",
     {123.456, 123.456, 123.456, -0.000125},
     {"1.E+02  12.346E+01  0.0123E+04 -1.2500D-04"}},
    {"(E16.9)",
     {1.0 / 3.0, -kMax, kTiny},
     {" 0.333333333E+00", "-0.179769313+309", " 0.494065646-323"}},
    {"(1PE16.9)",
     {1.0 / 3.0, -kMax, kTiny, 2.0 / 3.0},
     {" 3.333333333E-01", "-1.797693135+308", " 4.940656458-324", " 6.666666667E-01"}},
    {"(1PE25.16)",
     {0.1, -0.0, kTiny},
     {"   1.0000000000000001E-01", "  -0.0000000000000000E+00", "   4.9406564584124654-324"}},
};

// Needs a text of at most 80 characters, because the subtraction is unsigned and would wrap to a
// huge count for a longer one.
std::string padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

TEST(FormatWrite, TableOfFormatsAndValues) {
  for (const WriteCase& c : kWriteCases) {
    Format format(c.format);
    ASSERT_TRUE(format.valid()) << format.error();
    std::vector<std::string> records;
    int written = formatWrite(records, 80, format, c.values);
    // The result counts the records added, which equals the vector's size only because it starts
    // empty. Both sizes are asserted so that the loop below can index the expected records without
    // running past their end.
    ASSERT_EQ(written, static_cast<int>(c.records.size())) << c.format;
    ASSERT_EQ(records.size(), c.records.size()) << c.format;
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i], padded(c.records[i])) << c.format << " record " << i + 1;
    }
  }
}

// The result is 2, the records added, not the 3 now in the vector. The old record is neither
// changed nor padded to the length of 6, while the half-filled last one is.
TEST(FormatWrite, AppendsToTheRecordsAlreadyThere) {
  static const Format format("(2I3)");
  std::vector<std::string> records{"first"};
  std::vector<FormatValue> values{1, 2, 3};
  EXPECT_EQ(formatWrite(records, 6, format, values), 2);
  EXPECT_EQ(records, (std::vector<std::string>{"first", "  1  2", "  3   "}));
}

TEST(FormatWrite, FieldsPastTheRecordLengthAreCut) {
  static const Format format("(A8,I5,'%',20X,'tail')");
  // Ten columns hold the name and the first two digits. The number is cut, not replaced by stars,
  // because it does fit its own field of five; stars depend on the field width alone.
  EXPECT_EQ(formatLine(format, {"ABCDEFGH", 12345}, 10), "ABCDEFGH12");
  EXPECT_EQ(formatLine(format, {"ABCDEFGH", 12345}, 0), "");
}

TEST(FormatWrite, ReversionWithoutValueItemsStops) {
  // The items taken again could never use a value: one pass, then the output ends.
  static const Format format("(I3,('x'))");
  std::vector<std::string> records;
  std::vector<FormatValue> values{1, 2, 3};
  // The first pass writes 1 and 'x'. The repeated part would be ('x'), which takes no value, so 2
  // and 3 are dropped instead of producing records without end.
  EXPECT_EQ(formatWrite(records, 8, format, values), 1);
  EXPECT_EQ(records[0], "  1x    ");
}

// Every finite double written with 17 significant digits reads back as the same double: the
// digits written are the exact conversion, never an approximation.
TEST(FormatWrite, SeventeenDigitsReadBackExactly) {
  // Scale factor 1 puts one digit before the point and 16 after it, which makes the 17 significant
  // digits that identify a double. Sign, point and exponent bring the text to 23 characters at
  // most, so 26 columns do not overflow.
  static const Format write("(1PE26.16)");
  // The scale factor can be left out for reading: the text has its own point and exponent, so
  // neither the implied fraction nor scaling applies.
  static const Format read("(E26.16)");
  std::mt19937_64 bits(20240601);
  for (int i = 0; i < 20000; ++i) {
    uint64_t pattern = bits();
    double value;
    // Random bit patterns, unlike random numbers from a range, reach all exponents, both signs and
    // denormal values. The constant seed repeats the same patterns on each run.
    std::memcpy(&value, &pattern, sizeof value);
    if (!std::isfinite(value)) continue;
    std::string line = formatLine(write, {value}, 26);
    StringRecordSource source({line});
    double back = 0.0;
    FormatTarget target = &back;
    ASSERT_EQ(formatRead(source, read, {&target, 1}), ReadResult::Ok) << line;
    // Comparing the bytes also tells -0.0 from 0.0, which == would not.
    ASSERT_EQ(std::memcmp(&back, &value, sizeof value), 0) << line;
  }
}

// Where both notations mean the same text (two exponent digits, a field wide enough), the C
// library's exact conversion is a second reference for the rounding of every digit.
TEST(FormatWrite, AgreesWithTheCLibraryConversion) {
  // One digit before the point and four after it is the layout of %12.4E, so the two texts can be
  // compared directly. The record length passed to formatLine equals the field width, so no
  // padding is added.
  static const Format exponent("(1PE12.4)");
  static const Format fixed("(F14.4)");
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  // Both ends are included, so magnitudes stay below about 1e7. A value such as -9999999.9999
  // takes 13 of the 14 fixed columns, and the exponents keep two digits; with three, this
  // formatter would drop the letter E and differ from C.
  std::uniform_int_distribution<int> power(-12, 6);
  char expected[64];
  for (int i = 0; i < 20000; ++i) {
    double value = mantissa(random) * std::pow(10.0, power(random));
    std::snprintf(expected, sizeof expected, "%12.4E", value);
    ASSERT_EQ(formatLine(exponent, {value}, 12), expected);
    std::snprintf(expected, sizeof expected, "%14.4f", value);
    ASSERT_EQ(formatLine(fixed, {value}, 14), expected);
  }
}

TEST(FormatParse, MalformedTextsAreRefused) {
  const char* const kBad[] = {
      "I4",
      "(I4",
      "(I4))",
      "(I4I5)",
      "(X)",
      "(0X)",
      "(F8)",
      "(E12)",
      "(I4.5)",
      "('abc)",
      "(I4,)",
      "(,I4)",
      "(I4,,I5)",
      "(1PI5)",
      "(Q5)",
      "(I0)",
      "(1001X)",
      "(0I4)",
      "(P)",
      "(-2X)",
      "(A0)",
      "(2(I4)",
      "(((((((((I1)))))))))",
      "(I4,2(A1)A2)",
      "(F8.)",
      "",
  };
  for (const char* text : kBad) {
    Format format(text);
    EXPECT_FALSE(format.valid()) << text;
    std::vector<std::string> records;
    // A value is supplied so that the missing output comes from the refused format, not from an
    // empty value list.
    std::vector<FormatValue> values{1};
    EXPECT_EQ(formatWrite(records, 80, format, values), 0) << text;
    EXPECT_TRUE(records.empty());
  }
}

// Blanks count only inside quotes, letter case does not matter, and a comma may be left out beside
// a literal or a slash. A count before a slash repeats it, so 2/ is two slashes. A scale factor
// stays in force for later items, which is why 2E12.4 equals two plain E12.4 items after 1PE12.4.
TEST(FormatParse, SpellingsThatMeanTheSame) {
  const char* const kSame[][2] = {
      {"( I 4 , 'a b' , 1 P 2 E 1 2 . 4 )", "(I4,'a b',1P2E12.4)"},
      {"(i4,'x',1p,2e12.4)", "(I4'x'1P2E12.4)"},
      {"(I4/I4)", "(I4,/,I4)"},
      {"(2/I4)", "(/,/,I4)"},
      {"(+1PE12.4,2E12.4)", "(1PE12.4,E12.4,E12.4)"},
  };
  // The values need not suit the items: 1.5 under I4 gives stars in both spellings, and only
  // equality matters. Five values are enough to make each format start over, so the repeated part
  // is compared as well.
  std::vector<FormatValue> values{7, 1.5, -2.25, 3.0, 4.0};
  for (const auto& pair : kSame) {
    Format a(pair[0]);
    Format b(pair[1]);
    ASSERT_TRUE(a.valid()) << a.error();
    ASSERT_TRUE(b.valid()) << b.error();
    std::vector<std::string> ra, rb;
    // Forty columns leave room for the widest line here, three E12.4 fields in 36, so no
    // difference is hidden by cutting.
    formatWrite(ra, 40, a, values);
    formatWrite(rb, 40, b, values);
    EXPECT_EQ(ra, rb) << pair[0];
  }
}

}  // namespace
}  // namespace zv
