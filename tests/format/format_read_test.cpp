/*
 * Reads fixed-column text records through format strings and compares the result code and the
 * stored variables with expected ones. A case parses a Format, puts its records in a
 * StringRecordSource, points FormatTarget entries at local variables and hands all three to
 * formatRead. Two tables drive the number fields; the tests after them cover text, several
 * records, end of input and targets that do not suit their items. A source keeps its position
 * between calls, so successive reads on one source take successive records.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "format/formatter.h"

namespace zv {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// One number field and the double it must give. Without a decimal point in the field, the last d
// digits count as the fraction: "15" under F16.8 is 15e-8, while "1.5" stays 1.5. An exponent is
// applied after that, so "15E1" gives 15e-8 times 10, which is 15e-7.
struct RealRead {
  const char* format;
  const char* record;
  std::optional<double> value;  // nullopt: a read error
};

// Blanks inside a field are ignored, and an exponent may come without its letter, as in "1.5+2".
// Scale factor 1 divides by ten only for E and D items whose field has no exponent: "15" under
// 1PE16.4 becomes 0.0015 by the implied fraction, then 15e-5. Too small a number gives 0.0, too
// large a one is an error.
const RealRead kRealReads[] = {
    {"(F16.8)", "             1.5", 1.5},
    {"(F16.8)", "              15", 15e-8},
    {"(F16.8)", "             123", 123e-8},
    {"(F16.8)", "", 0.0},
    {"(F16.8)", "   1.5", 1.5},  // the columns past the record end are blanks
    {"(F16.8)", " 1 . 5", 1.5},
    {"(F16.8)", "+.5", 0.5},
    {"(F16.8)", "-0", -0.0},
    {"(F16.8)", "1.5E2", 150.0},
    {"(F16.8)", "1.5d2", 150.0},
    {"(F16.8)", "1.5+2", 150.0},
    {"(F16.8)", "1.5-2", 0.015},
    {"(F16.8)", "1.5e 2", 150.0},
    {"(F16.8)", "15E1", 15e-7},
    {"(F16.8)", "1d-2", 1e-10},
    {"(F16.8)", "Inf", kInf},
    {"(F16.8)", "-Infinity", -kInf},
    {"(F16.8)", "1e-400", 0.0},
    {"(F16.8)", "2.5E-320", 2.5e-320},
    {"(F16.0)", "9007199254740993", 9007199254740992.0},  // halfway: to the even neighbour
    {"(F16.8)", "0.1", 0.1},
    {"(F4.1)", "12345678", 123.4},  // only the item's own columns
    {"(1PE16.4)", "1.5", 0.15},     // the scale factor divides a number without exponent
    {"(1PE16.4)", "15", 15e-5},
    {"(1PE16.4)", "1.5E2", 150.0},
    {"(1PD16.4)", "1.5+2", 150.0},
    {"(1P,F16.8)", "1.5", 1.5},
    {"(E16.9)", "  1.000000000E+00", 1.0},
    {"(E16.9)", "-0.179769313+309", -1.79769313e308},
    {"(F16.8)", "1e400", std::nullopt},  // too large for a double
    {"(F16.8)", "1.5E", std::nullopt},
    {"(F16.8)", "1.5E+", std::nullopt},
    {"(F16.8)", "1.2.3", std::nullopt},
    {"(F16.8)", "1+2+3", std::nullopt},
    {"(F16.8)", "1,5", std::nullopt},
    {"(F16.8)", ".", std::nullopt},
    {"(F16.8)", "-", std::nullopt},
    {"(F16.8)", "E5", std::nullopt},
    {"(F16.8)", "1.5Q2", std::nullopt},
    {"(F16.8)", "--1", std::nullopt},
    {"(F16.8)", "Info", std::nullopt},
    {"(F16.8)", "12abc", std::nullopt},
};

TEST(FormatRead, RealFields) {
  for (const RealRead& c : kRealReads) {
    Format format(c.format);
    ASSERT_TRUE(format.valid()) << format.error();
    StringRecordSource source({c.record});
    // No row expects -99.0, so finding it after a failed read proves that nothing was stored.
    double value = -99.0;
    FormatTarget target = &value;
    ReadResult result = formatRead(source, format, {&target, 1});
    if (!c.value) {
      EXPECT_EQ(result, ReadResult::Error) << c.format << " [" << c.record << "]";
      EXPECT_EQ(value, -99.0) << "a bad field leaves its variable alone";
      continue;
    }
    ASSERT_EQ(result, ReadResult::Ok) << c.format << " [" << c.record << "]";
    EXPECT_EQ(value, *c.value) << c.format << " [" << c.record << "]";
    // The comparison above treats -0.0 and 0.0 as equal; only the sign bit shows that "-0" kept
    // its minus.
    EXPECT_EQ(std::signbit(value), std::signbit(*c.value)) << c.record;
  }
  // NaN compares unequal even to itself, so it cannot be a row of the table and is tested with
  // isnan here.
  StringRecordSource source({"NaN"});
  double value = 0.0;
  FormatTarget target = &value;
  static const Format format("(F5.2)");
  EXPECT_EQ(formatRead(source, format, {&target, 1}), ReadResult::Ok);
  EXPECT_TRUE(std::isnan(value));
}

struct IntegerRead {
  const char* format;
  const char* record;
  // Selects the range that applies: " 32768" is an error for a 16-bit variable although it would
  // fit in 32 bits.
  bool narrow;                   // into a 16-bit variable
  std::optional<int32_t> value;  // nullopt: a read error
};

// Blanks are skipped wherever they stand, so " 1 2  " is 12, and an empty field is 0, but a sign
// with no digit is an error. The limits are tested on both sides, and thirty nines must be
// refused, not wrapped. I2.2 takes just two columns, so "0512" gives 5.
const IntegerRead kIntegerReads[] = {
    {"(I6)", "    12", false, 12},
    {"(I6)", " 1 2  ", false, 12},
    {"(I6)", "", false, 0},
    {"(I6)", "  -7", false, -7},
    {"(I6)", "-32768", true, -32768},
    {"(I6)", " 32767", true, 32767},
    {"(I6)", " 32768", true, std::nullopt},
    {"(I6)", "-32769", true, std::nullopt},
    {"(I11)", " 2147483647", false, 2147483647},
    {"(I11)", "-2147483648", false, std::numeric_limits<int32_t>::min()},
    {"(I11)", " 2147483648", false, std::nullopt},
    {"(I30)", "999999999999999999999999999999", false, std::nullopt},
    {"(I6)", "  -  ", false, std::nullopt},
    {"(I6)", "1.0", false, std::nullopt},
    {"(I6)", "1e3", false, std::nullopt},
    {"(I6)", "+-1", false, std::nullopt},
    {"(I6)", "1-", false, std::nullopt},
    {"(I2.2)", "0512", false, 5},
};

TEST(FormatRead, IntegerFields) {
  for (const IntegerRead& c : kIntegerReads) {
    Format format(c.format);
    ASSERT_TRUE(format.valid()) << format.error();
    StringRecordSource source({c.record});
    // Both variables start at the same marker, so the check after a failed read works for either
    // width.
    int16_t narrow = -99;
    int32_t wide = -99;
    // The pointer type tells the reader how wide the variable is. Both branches are wrapped in
    // FormatTarget because int16_t* and int32_t* have no common type for the conditional.
    FormatTarget target = c.narrow ? FormatTarget(&narrow) : FormatTarget(&wide);
    ReadResult result = formatRead(source, format, {&target, 1});
    int32_t value = c.narrow ? narrow : wide;
    if (!c.value) {
      EXPECT_EQ(result, ReadResult::Error) << c.format << " [" << c.record << "]";
      EXPECT_EQ(value, -99);
    } else {
      EXPECT_EQ(result, ReadResult::Ok) << c.format << " [" << c.record << "]";
      EXPECT_EQ(value, *c.value) << c.format << " [" << c.record << "]";
    }
  }
}

TEST(FormatRead, TextFieldsTakeTheLastOrFirstCharacters) {
  static const Format format("(A3/A10,1X,A)");
  StringRecordSource source({"  xyz   12", "  xyz   12 XYZ"});
  // Sizes differ from the field widths on purpose of the rule: A3 into 8 characters is filled with
  // blanks on the right, while A10 into 8 characters drops the first two columns and keeps the
  // last eight.
  char first[8], second[8], third[6];
  std::vector<FormatTarget> targets{std::span<char>(first), std::span<char>(second),
                                    std::span<char>(third)};
  ASSERT_EQ(formatRead(source, format, targets), ReadResult::Ok);
  EXPECT_EQ(std::string(first, 8), "  x     ");
  EXPECT_EQ(std::string(second, 8), "xyz   12");
  EXPECT_EQ(std::string(third, 6), "XYZ   ");
}

TEST(FormatRead, MixedCardWithSkipsAndSlash) {
  // A header card then five values per card, the last card shorter.
  static const Format format("(4I8,A8/(5E16.9))");
  StringRecordSource source({"       3       2       1       0MATRIX A",
                             " 1.000000000E+00-2.500000000E-01 3.0", "4.0             5.0",
                             "next"});
  int16_t cols = 0, rows = 0, form = 0, type = 0;
  char name[8];
  double v[6] = {};
  // Eleven targets: five for the header card, six for the values. E16.9 is used five times on the
  // second card; the sixth value goes back to the group (5E16.9) and so takes a new card.
  std::vector<FormatTarget> targets{&cols, &rows, &form, &type, std::span<char>(name), &v[0], &v[1],
                                    &v[2], &v[3], &v[4], &v[5]};
  ASSERT_EQ(formatRead(source, format, targets), ReadResult::Ok);
  EXPECT_EQ(cols, 3);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(std::string(name, 8), "MATRIX A");
  EXPECT_EQ(v[0], 1.0);
  EXPECT_EQ(v[1], -0.25);
  EXPECT_EQ(v[2], 3.0);
  // The second card ends after 3.0, so the fourth and fifth fields are all blanks and read as
  // zero.
  EXPECT_EQ(v[3], 0.0);
  EXPECT_EQ(v[4], 0.0);
  EXPECT_EQ(v[5], 4.0);  // the second card of values
  // The "next" record stays unread: the read ends with its last target, without fetching a further
  // card.
  EXPECT_EQ(source.recordsRead(), 3u);
}

TEST(FormatRead, RecordsAndEndOfFile) {
  static const Format oneEach("(I5)");
  static const Format slashAfter("(I5/)");
  static const Format twoFields("(I3,I5)");
  int32_t a = -1, b = -1, c = -1;
  std::vector<FormatTarget> three{&a, &b, &c};
  // Both spans view the front of the vector, so it must stay alive and must not be resized while
  // they are in use.
  std::span<const FormatTarget> one(three.data(), 1);
  std::span<const FormatTarget> two(three.data(), 2);

  StringRecordSource empty({});
  EXPECT_EQ(formatRead(empty, oneEach, one), ReadResult::EndOfFile);
  // A read takes its first record before it looks at the targets, so even an empty list meets the
  // end of the input.
  EXPECT_EQ(formatRead(empty, oneEach, {}), ReadResult::EndOfFile);

  // Each value item past the end of the format takes the next record.
  StringRecordSource lines({"    1", "    2"});
  EXPECT_EQ(formatRead(lines, oneEach, two), ReadResult::Ok);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  StringRecordSource short1({"    1", "    2"});
  // The first two targets use up both records; the third finds none.
  EXPECT_EQ(formatRead(short1, oneEach, three), ReadResult::EndOfFile);

  // A slash needs the next record even when the targets are used up.
  StringRecordSource single({"   12"});
  EXPECT_EQ(formatRead(single, slashAfter, one), ReadResult::EndOfFile);
  // The value was stored before the slash failed, so EndOfFile does not mean that the variables
  // are untouched.
  EXPECT_EQ(a, 12);

  // Every read starts a record; columns past its end are blanks.
  StringRecordSource successive({"   12", "  3"});
  // Columns 1 to 3 are blank and give 0; the I5 field starts at column 4 and finds "12" there.
  EXPECT_EQ(formatRead(successive, twoFields, two), ReadResult::Ok);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 12);
  EXPECT_EQ(formatRead(successive, twoFields, two), ReadResult::Ok);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(formatRead(successive, twoFields, two), ReadResult::EndOfFile);
}

TEST(FormatRead, TargetsThatDoNotMatchTheirItemsAreErrors) {
  static const Format integer("(I5)");
  static const Format real("(F5.1)");
  static const Format text("(A5)");
  static const Format noValues("('abc',2X)");
  double d = 0.0;
  int32_t i = 0;
  char t[5];
  // An item accepts only its own kind of variable, with no conversion between integer and real. A
  // null pointer is an error too, and so is a target for a format without value items, which could
  // not be filled however often the items were repeated.
  const std::vector<std::pair<const Format*, FormatTarget>> kMismatches = {
      {&integer, &d},
      {&real, &i},
      {&text, &i},
      {&real, std::span<char>(t)},
      {&integer, static_cast<int32_t*>(nullptr)},
      {&noValues, &i}};
  for (const auto& [format, target] : kMismatches) {
    StringRecordSource source({"    1"});
    EXPECT_EQ(formatRead(source, *format, {&target, 1}), ReadResult::Error);
  }
  // valid() is not asked first here: formatRead itself must answer Error for a format that failed
  // to parse.
  Format malformed("(I5");
  StringRecordSource source({"    1"});
  FormatTarget target = &i;
  EXPECT_EQ(formatRead(source, malformed, {&target, 1}), ReadResult::Error);
}

}  // namespace
}  // namespace zv
