/*
 * Checks the DMI card writer at two levels: single eight-column fields, then whole files compared
 * character by character. dmiFile() writes a matrix to a temporary file and returns its text, and
 * header() and card() build the text expected. Matrix values are given column by column, the order
 * in which the cards list them.
 */
#include "exchange/dmi_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/test_bench.h"

namespace zv {
namespace {

// The string takes the whole field, so its blanks and its width are compared along with the
// digits.
std::string field8(double v) {
  CardField f;
  EXPECT_TRUE(formatField8(v, f)) << v;
  return std::string(f.data(), f.size());
}

TEST(DmiFields, NumbersInEightColumns) {
  // Plain decimals are cut, not rounded: 0.0123456789 gives 0.012345. The exponent form has no E
  // and does round: 1.23456e5 gives 1.235+5. A second exponent digit costs one digit of the
  // number, as in 2.00-38. Magnitudes up to 1e-38 become 0.0.
  struct Case {
    double value;
    const char* field;
  } cases[] = {
      {0.0, "0.0     "},         {1.0e-39, "0.0     "},      {-1.0e-38, "0.0     "}, {12.5, "12.5    "},
      {-3.14159265, "-3.14159"}, {1.0e5, "100000. "},        {4.0, "4.      "},      {0.01, "0.01    "},
      {-0.5, "-0.5    "},        {0.0123456789, "0.012345"}, {0.001, " 1.000-3"},    {-2.5e-12, "-2.50-12"},
      {1.23456e5, " 1.235+5"},   {1.0e37, " 1.00+37"},       {-9.99e-3, "-9.990-3"}, {2.0e-38, " 2.00-38"},
  };
  for (const Case& c : cases) EXPECT_EQ(field8(c.value), c.field) << c.value;

  CardField f;
  // 1.0e37 above still fits; from 1.0e38 on, and for infinity and NaN, the result is false.
  for (double v : {1.0e38, -1.0e38, std::numeric_limits<double>::infinity(), std::nan("")})
    EXPECT_FALSE(formatField8(v, f)) << v;
}

TEST(DmiFields, IntegersLeftAligned) {
  CardField f;
  formatInt8(12, f);
  EXPECT_EQ(std::string(f.data(), 8), "12      ");
  formatInt8(32767, f);
  EXPECT_EQ(std::string(f.data(), 8), "32767   ");
}

// A card of 72 characters: the text of its first fields, then the fields given, blank padded.
std::string card(std::string start, std::initializer_list<const char*> fields) {
  // Eight blanks are added and the text cut to eight, so "4." becomes "4." and six blanks.
  for (const char* f : fields) start += (std::string(f) + "        ").substr(0, 8);
  start.resize(72, ' ');
  return start + "\n";
}

std::string dmiFile(const std::string& name, int16_t rows, int16_t cols, const std::vector<double>& values,
                    int16_t form = matrix_form::Rectangular, WriteResult expected = WriteResult::Ok) {
  test::TempDir dir;
  TextFile out;
  EXPECT_TRUE(out.create(dir.path() / "OUT.DMI"));
  EXPECT_EQ(writeDmi(out, {makeName(name), values.data(), rows, cols, form}), expected);
  out.close();
  return dir.read("OUT.DMI");
}

// Each header is 72 columns and a line end, which with the closing null takes 74 of the 80 bytes,
// provided the name has at most eight characters.
std::string header(const char* name, int code, int rows, int cols) {
  char text[80];
  std::snprintf(text, sizeof text, "DMI     %-8s     0%10d       2       0        %8d%8d\n", name, code, rows, cols);
  return text;
}

TEST(DmiWriter, SymmetricTwoByTwo) {
  EXPECT_EQ(dmiFile("K", 2, 2, {4, 1, 1, 3}, matrix_form::Symmetric),
            header("K", 6, 2, 2) + card("DMI     K            1  ", {"1", "4.", "1."}) +
                card("DMI     K            2  ", {"1", "1.", "3."}));
  EXPECT_EQ(header("K", 6, 2, 2).size(), 73u);
}

// In column 1, row number 1 opens the run 1., 2.; the zeros of rows 3 and 4 end it, and row number
// 5 opens the next. Row numbers have no decimal point, values do.
TEST(DmiWriter, ZerosSkippedRowNumbersRestartAfterThem) {
  // Column 1: rows 1, 2 and 5; column 2 all zero: no card; form codes of square and rectangular.
  EXPECT_EQ(dmiFile("A", 5, 2, {1, 2, 0, 0, 5, 0, 0, 0, 0, 0}, matrix_form::Rectangular),
            header("A", 2, 5, 2) + card("DMI     A            1  ", {"1", "1.", "2.", "5", "5."}));
  EXPECT_EQ(dmiFile("SQ", 2, 2, {0, 0, 0, 0}, matrix_form::Square), header("SQ", 1, 2, 2));
}

// The rows are consecutive, so the row number appears once: five values follow it, and the other
// six go on a card that starts with a blank field.
TEST(DmiWriter, ElevenValuesContinueOnASecondCard) {
  std::vector<double> v;
  for (int i = 1; i <= 11; ++i) v.push_back(i);
  EXPECT_EQ(dmiFile("LONGNAME", 11, 1, v), header("LONGNAME", 2, 11, 1) +
                                               card("DMI     LONGNAME     1  ", {"1", "1.", "2.", "3.", "4.", "5."}) +
                                               card("        ", {"6.", "7.", "8.", "9.", "10.", "11."}));
  // Five values after the row number fill the card exactly: no empty continuation card.
  v.resize(5);
  EXPECT_EQ(dmiFile("C", 5, 1, v),
            header("C", 2, 5, 1) + card("DMI     C            1  ", {"1", "1.", "2.", "3.", "4.", "5."}));
}

// The largest dimension a card holds, as rows and as columns: the writer's counters stop there.
TEST(DmiWriter, ThirtyTwoThousandSevenHundredSixtySevenRowsOrColumns) {
  // Only the two ends are nonzero, so the second value shows up only if the writer reaches
  // position 32767, the largest int16_t.
  std::vector<double> v(32767, 0.0);
  v.front() = 1;
  v.back() = 2;
  EXPECT_EQ(dmiFile("TALL", 32767, 1, v), header("TALL", 2, 32767, 1) +
                                              card("DMI     TALL         1  ", {"1", "1.", "32767", "2."}));
  EXPECT_EQ(dmiFile("WIDE", 1, 32767, v), header("WIDE", 2, 1, 32767) +
                                              card("DMI     WIDE         1  ", {"1", "1."}) +
                                              card("DMI     WIDE     32767  ", {"1", "2."}));
}

// The first value is valid, yet the file stays empty: all terms must be checked before the header
// goes out.
TEST(DmiWriter, AValueBeyondTheLimitsWritesNothing) {
  EXPECT_EQ(dmiFile("BIG", 2, 1, {1.0, 2.0e38}, matrix_form::Rectangular, WriteResult::TermsExceedLimits), "");
}

}  // namespace
}  // namespace zv
