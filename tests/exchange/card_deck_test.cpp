/*
 * Matrices are written to card decks and read back, with the deck text checked to the character
 * because column widths are part of the format. deckOf runs the writer alone and returns its text;
 * DeckBench feeds deck text to the reader and stores the result, carrying the file position and
 * matrix number from one read to the next. Hand-written decks cover malformed input, and a
 * recording sink shows the reader working without the store.
 */
#include <gtest/gtest.h>

#include "exchange/card_reader.h"
#include "exchange/card_writer.h"
#include "exchange/file_manager.h"
#include "exchange/read_matrix.h"
#include "exchange_fixtures.h"
#include "store/matrix_directory.h"

namespace zv {
namespace {

// Values are given column by column, and the matrices follow each other in one deck in the order
// listed.
std::string deckOf(std::initializer_list<std::tuple<const char*, int16_t, int16_t, std::vector<double>>> matrices) {
  test::TempDir dir;
  TextFile out;
  EXPECT_TRUE(out.create(dir.path() / "D.DAT"));
  for (const auto& [name, rows, cols, values] : matrices)
    EXPECT_EQ(writeCardDeck(out, {makeName(name), values.data(), rows, cols, 0}), WriteResult::Ok);
  // Closed before the file is read back, so that buffered output is in it.
  out.close();
  return dir.read("D.DAT");
}

// The header gives columns before rows. A column record holds the column, its first row and the
// number of values, so "2 1 3" carries the zero in row 2 along. Column 1 stops at its last nonzero
// value and the empty column 3 has no record. The deck ends with a record for column 4, one past
// the last, with a single dummy value.
TEST(CardWriter, DenseColumnsKeepTheirInnerZeros) {
  // Column 2 has rows 1 and 3 of 3 (density 2/3); column 3 is empty.
  EXPECT_EQ(deckOf({{"A", 3, 3, {1, 0, 0, 2, 0, 3, 0, 0, 0}}}),
            "       3       3       1       2A       \n"
            "       1       1       1\n"
            " 1.000000000E+00\n"
            "       2       1       3\n"
            " 2.000000000E+00 0.000000000E+00 3.000000000E+00\n"
            "       4       1       1\n"
            " 0.000000000E+00\n");
}

// First row 0 in the column record announces strings, and the 3 is the number of values in all of
// them. A string's header is 65536 times its length plus its first row: 131073 is two values from
// row 1, and 65635 is one value in row 99.
TEST(CardWriter, SparseColumnsAreStringsOfNonzeroValues) {
  std::vector<double> column(100, 0.0);
  column[0] = 1;
  column[1] = -2.5;
  column[98] = 99;
  EXPECT_EQ(deckOf({{"V", 100, 1, column}}),
            "       1     100       2       2V       \n"
            "       1       0       3\n"
            "  131073\n"
            " 1.000000000E+00-2.500000000E+00\n"
            "   65635\n"
            " 9.900000000E+01\n"
            "       2       1       1\n"
            " 0.000000000E+00\n");
}

// The third header field is 6 for a symmetric matrix, 1 for another square one and 2 for a
// rectangular one. A zero matrix has no column records, just the closing one.
TEST(CardWriter, FormsAndTheZeroMatrix) {
  EXPECT_EQ(deckOf({{"Z", 2, 2, {0, 0, 0, 0}}}),
            "       2       2       6       2Z       \n"
            "       3       1       1\n"
            " 0.000000000E+00\n");
  EXPECT_EQ(deckOf({{"S", 1, 1, {5}}}).substr(0, 40), "       1       1       6       2S       ");
  // Symmetry is an exact comparison: 2 against 2.0000001 is enough to lose it.
  EXPECT_EQ(deckOf({{"N", 2, 2, {1, 2, 2.0000001, 1}}}).substr(0, 40), "       2       2       1       2N       ");
  EXPECT_EQ(deckOf({{"R", 1, 2, {1, 2}}}).substr(0, 40), "       2       1       2       2R       ");
  // Nine nonzero values over twenty rows is exactly the dense share.
  std::vector<double> column(20, 0.0);
  // Rows 1 to 8 and row 20 give 9/20 = 0.45, and the column is written as one stretch of 20
  // values, eleven of them zeros.
  for (size_t i = 0; i < 8; ++i) column[i] = 1;
  column[19] = 1;
  EXPECT_NE(deckOf({{"D", 20, 1, column}}).find("       1       1      20\n"), std::string::npos);
}

// The deck stays open between reads and current tells which matrix it stands before, so the two
// must change together.
struct DeckBench {
  test::TestBench t;
  TextFile deck;
  int16_t current = 1;

  explicit DeckBench(const std::string& text) {
    test::startMarkedProblem(t);
    t.dir.write("D.DAT", text);
    EXPECT_TRUE(deck.openForReading(t.dir.path() / "D.DAT"));
  }
  // A reading of the file manager: into the store, the question asked on the screen.
  ReaderError read(int16_t position, const char* internal, const char* external) {
    ReadRequest request{.internalName = makeName(internal),
                        .externalName = makeName(external),
                        .position = position,
                        .currentNumber = current,
                        .takeOtherName = [this](const MatrixName& sought, const MatrixName& found) {
                          return confirmOtherName(t.wb.screen, sought, found);
                        }};
    FileLines lines(deck);
    ReadMatrix into(t.wb);
    const ReaderError error = readCardDeck(lines, request, into);
    // Taken over after an error as well, because the reader may have moved the deck. An exception
    // skips this line and leaves the old number.
    current = request.currentNumber;
    return error;
  }
};

// The 1601 nonzero values among 4000 rows are too few for a dense column, so LONG goes through
// strings, while 2e200 and -1.0e-300 take three-digit exponents through the text. Column 2 of
// MIXED is empty and has no record, so its zeros must come from the reading side.
TEST(CardReader, ReadsBackWhatTheWriterWrote) {
  std::vector<double> longColumn(4000, 0.0);
  for (size_t i = 0; i < 1600; ++i) longColumn[i] = static_cast<double>(i + 1) / 4.0;
  longColumn[3999] = -1.0e-300;
  const std::vector<double> mixed = {0.1, 0, 0, 0, 0, 0, 2e200, 0, 0, -5, 7, 0};
  DeckBench b(deckOf({{"LONG", 4000, 1, longColumn}, {"MIXED", 3, 4, mixed}, {"ONE", 1, 1, {2.5}}}));
  ASSERT_EQ(b.read(1, "L", "LONG"), ReaderError::None);
  EXPECT_EQ(test::matrixValues(b.t, "L"), longColumn);
  ASSERT_EQ(b.read(2, "M", "MIXED"), ReaderError::None);
  EXPECT_EQ(test::matrixValues(b.t, "M"), mixed);
  EXPECT_EQ(b.t.wb.store.directory.record(2).rows, 3);
  EXPECT_EQ(b.t.wb.store.directory.record(2).usedTerms, 4);
  EXPECT_EQ(b.current, 3);
}

// A string header has eight characters. 1525 * 65536 + 1 = 99942401 still fits, but a length of
// 1526 would need nine digits, so the run of 1600 ones is cut and its other 75 values start at row
// 1526.
TEST(CardReader, LongStringsAreSplitSoTheirHeadersFit) {
  std::vector<double> column(4000, 0.0);
  for (size_t i = 0; i < 1600; ++i) column[i] = 1.0;
  column[3999] = 1.0;
  const std::string deck = deckOf({{"L", 4000, 1, column}});
  EXPECT_NE(deck.find("\n99942401\n"), std::string::npos);  // rows 1..1525
  EXPECT_NE(deck.find("\n 4916726\n"), std::string::npos);  // rows 1526..1600
  EXPECT_NE(deck.find("\n   69536\n"), std::string::npos);  // row 4000
}

TEST(CardReader, PositionsSkipMatricesAndRewindWhenBehind) {
  DeckBench b(deckOf({{"A", 1, 1, {1}}, {"B", 2, 1, {2, 0}}, {"C", 1, 1, {3}}}));
  ASSERT_EQ(b.read(2, "X", "B"), ReaderError::None);
  EXPECT_EQ(test::matrixValues(b.t, "X"), (std::vector<double>{2, 0}));
  EXPECT_EQ(b.current, 3);
  // Matrix 1 lies behind the current number 3, so the deck has to be rewound first.
  ASSERT_EQ(b.read(1, "Y", "A"), ReaderError::None);
  EXPECT_EQ(test::matrixValues(b.t, "Y"), std::vector<double>{1});
  EXPECT_EQ(b.current, 2);
  // By name: the deck is searched from its start.
  ASSERT_EQ(b.read(0, "Z", "C"), ReaderError::None);
  EXPECT_EQ(test::matrixValues(b.t, "Z"), std::vector<double>{3});
  EXPECT_EQ(b.read(0, "W", "NONE"), ReaderError::PrematureEnd);
  EXPECT_EQ(b.t.wb.store.state.matrixCount, 3);
}

TEST(CardReader, AnotherNameIsTakenOnlyWhenTheUserSaysSo) {
  DeckBench b(deckOf({{"A", 1, 1, {1}}, {"B", 1, 1, {2}}}));
  b.t.console.keys("no<Enter>");
  EXPECT_EQ(b.read(2, "X", "Q"), ReaderError::Declined);
  EXPECT_EQ(b.t.row(24), "");
  EXPECT_EQ(b.current, 2);
  EXPECT_EQ(b.t.wb.store.state.matrixCount, 0);

  b.t.console.keys("<alt-x>");
  EXPECT_EQ(b.read(2, "X", "Q"), ReaderError::Declined);
  // The question, in reverse colours at row 24.
  b.t.console.keys("y");
  // With no Enter in the script the prompt runs out of keys and throws, which leaves the question
  // on the screen to be checked.
  EXPECT_THROW(b.read(2, "X", "Q"), KeysExhausted);
  EXPECT_EQ(b.t.row(24), "EXTERNAL (Q       )  TAPE(B       )  CONTINUE ? Y");
  EXPECT_EQ(b.t.attr(24, 0), 0x70);
  // The exception broke off the read past B's header, so position and number are put back by hand.
  b.deck.rewind();
  b.current = 1;
  b.t.console.keys("yes<Enter>");
  ASSERT_EQ(b.read(2, "X", "Q"), ReaderError::None);
  EXPECT_EQ(test::matrixValues(b.t, "X"), std::vector<double>{2});
}

// Most cases follow a valid 2 x 2 header with one bad record. Column 4 is past even the closing
// column 3. String header 131074 means two values from row 2, which would end in row 3 of 2;
// 131073 means two values where the column record promises one. 40000 rows exceed the int16_t
// maximum of 32767.
TEST(CardReader, BadDecksGiveTheirErrorAndNeverWriteOutsideTheMatrix) {
  const std::string head22 = "       2       2       1       2A       \n";
  const std::string end22 = "       3       1       1\n 0.000000000E+00\n";
  struct Case {
    const char* what;
    std::string deck;
    ReaderError error;
    bool claimed;  // storage for the 2 x 2 was claimed (and given back)
  } cases[] = {
      {"empty file", "", ReaderError::PrematureEnd, false},
      {"garbage header", "   abc\n", ReaderError::PrematureEnd, false},
      {"complex", "       1       1       1       3A       \n" + end22, ReaderError::Complex, false},
      {"no rows", "       2       0       1       2A       \n", ReaderError::BadSize, false},
      {"negative counts", "      -1      -1       1       2A       \n", ReaderError::BadSize, false},
      {"absurd rows", "       1   40000       1       2A       \n", ReaderError::BadSize, false},
      {"beyond the pool", "     100     100       1       2A       \n", ReaderError::NoMemory, false},
      {"header only", head22, ReaderError::PrematureEnd, true},
      {"column beyond the matrix", head22 + "       4       1       1\n 1.0\n" + end22, ReaderError::PrematureEnd,
       true},
      {"column 0", head22 + "       0       1       1\n 1.0\n" + end22, ReaderError::PrematureEnd, true},
      {"stretch past the column", head22 + "       1       2       2\n 1.0 2.0\n" + end22, ReaderError::PrematureEnd,
       true},
      {"string past the column", head22 + "       1       0       2\n  131074\n 1.0 2.0\n" + end22,
       ReaderError::PrematureEnd, true},
      {"string longer than the column's count", head22 + "       1       0       1\n  131073\n 1.0 2.0\n" + end22,
       ReaderError::PrematureEnd, true},
      {"empty string", head22 + "       1       0       1       1\n" + end22, ReaderError::PrematureEnd, true},
      {"negative count", head22 + "       1       1      -1\n" + end22, ReaderError::PrematureEnd, true},
      {"garbage value", head22 + "       1       1       2\n 1.0            x\n" + end22, ReaderError::PrematureEnd,
       true},
      {"file ends inside the values", head22 + "       1       1       2\n", ReaderError::PrematureEnd, true},
      {"file ends in the end record", head22 + "       3       1       1\n", ReaderError::PrematureEnd, true},
      {"NaN value", head22 + "       1       1       2\n             NaN 1.0\n" + end22, ReaderError::PrematureEnd,
       true},
      {"Inf value", head22 + "       1       1       2\n 1.0           -Inf\n" + end22, ReaderError::PrematureEnd,
       true},
  };
  for (const Case& c : cases) {
    DeckBench b(c.deck);
    EXPECT_EQ(b.read(1, "A", "A"), c.error) << c.what;
    // No half-read matrix is left, and its storage is free again.
    EXPECT_EQ(test::matrixRecord(b.t, "A"), nullptr) << c.what;
    EXPECT_EQ(b.t.wb.store.state.matrixCount, 0) << c.what;
    EXPECT_EQ(b.t.wb.store.state.highWater, 0) << c.what;
    // The four terms of the 2 x 2 are the only ones a failed read may have touched.
    EXPECT_TRUE(test::poolUntouchedOutside(b.t, 1, c.claimed ? 4 : 0)) << c.what;
    // The deck stands before the header again: the same read fails the same way.
    if (c.error != ReaderError::NoMemory) {
      EXPECT_EQ(b.read(1, "A", "A"), c.error) << c.what;
    }
  }
}

// The reader on its own: deck text in, the matrix delivered to a recording sink, the question put
// to a callback. Lines may end in \r\n, and the last one in nothing.
TEST(CardReader, ReadsDeckTextIntoASink) {
  const std::string a =
      "       1       1       6       2A       \n       1       1       1\n 1.000000000E+00\n"
      "       2       1       1\n 0.000000000E+00\n";
  // Matrix B has 2 columns and 3 rows. Column 1 comes as two strings, 65537 for row 1 and 65539
  // for row 3; column 2 is a dense stretch of two values from row 2. That gives 5 0 6 and 0 7 8.
  const std::string b =
      "       2       3       2       2B       \r\n       1       0       2\r\n   65537\r\n 5.000000000E+00\r\n"
      "   65539\r\n 6.000000000E+00\r\n       2       2       2\r\n 7.000000000E+00 8.000000000E+00\r\n"
      "       3       1       1\r\n 0.000000000E+00";
  StringLines deck(a + b);
  std::vector<std::string> asked;
  bool answer = true;
  ReadRequest request{.internalName = makeName("X"),
                      .externalName = makeName("Q"),
                      .position = 2,
                      .takeOtherName = [&](const MatrixName& sought, const MatrixName& found) {
                        asked.push_back(std::string(shortName(sought)) + "/" + std::string(shortName(found)));
                        return answer;
                      }};
  test::RecordingSink sink;
  ASSERT_EQ(readCardDeck(deck, request, sink), ReaderError::None);
  EXPECT_EQ(sink.name, makeName("X"));
  EXPECT_EQ(sink.rows, 3);
  EXPECT_EQ(sink.cols, 2);
  EXPECT_EQ(sink.values, (std::vector<double>{5, 0, 6, 0, 7, 8}));
  EXPECT_TRUE(sink.finished);
  EXPECT_EQ(sink.outside, 0);
  // The question is put for the matrix at the wanted position only; A is skipped without asking.
  EXPECT_EQ(asked, std::vector<std::string>{"Q/B"});
  EXPECT_EQ(request.currentNumber, 3);

  // Declined: nothing is started, and the deck stands before B again.
  answer = false;
  test::RecordingSink declined;
  EXPECT_EQ(readCardDeck(deck, request, declined), ReaderError::Declined);
  EXPECT_EQ(declined.created, 0);
  EXPECT_EQ(request.currentNumber, 2);
  // The length of A's text is the offset of B's header.
  EXPECT_EQ(deck.tell(), static_cast<int64_t>(a.size()));

  // What the sink refuses is the reader's error.
  answer = true;
  test::RecordingSink small;
  // One short of the six values that a 3 x 2 matrix needs.
  small.capacity = 5;
  EXPECT_EQ(readCardDeck(deck, request, small), ReaderError::NoMemory);
  EXPECT_EQ(small.created, 0);
  EXPECT_EQ(deck.tell(), static_cast<int64_t>(a.size()));
}

TEST(CardReader, AFullDirectoryTakesNoMoreMatrices) {
  DeckBench b(deckOf({{"A", 1, 1, {1}}}));
  // One value each, so that the directory fills up before the storage does.
  for (int k = 1; k <= 100; ++k) test::addMatrix(b.t, "M" + std::to_string(k), 1, 1, {1});
  EXPECT_EQ(b.read(1, "X", "A"), ReaderError::TooManyMatrices);
  EXPECT_EQ(b.t.wb.store.state.matrixCount, 100);
}

}  // namespace
}  // namespace zv
