#include "exchange/file_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>

#include "exchange_fixtures.h"
#include "store/keep_journal.h"
#include "store/matrix_directory.h"
#include "store/residency.h"
#include "store/store_services.h"

namespace zv {
namespace {

// Screen row 24 at the last timed wait: where a status message of a transfer is seen.
std::string lastMessage(const test::TestBench& t) {
  const auto& screens = t.console.screensAtSleeps();
  if (screens.empty()) return "";
  std::string row = MemoryConsole::rowOf(screens.back(), 24);
  return row.erase(row.find_last_not_of(' ') + 1);
}

std::string trimmed(std::string s) { return s.erase(s.find_last_not_of(' ') + 1); }

// The values of a matrix, loaded from its file when it is not in memory.
std::vector<double> loadedValues(test::TestBench& t, const std::string& name) {
  int16_t slot = 0;
  if (!findMatrix(t.wb, makeName(name), slot) || bringIntoMemory(t.wb, slot, false) != LoadResult::Ok) return {};
  return test::matrixValues(t, name);
}

TEST(FileManager, TheFormAndItsStartValues) {
  test::TestBench t;
  test::startProblem(t);
  EXPECT_THROW(fileManager(t.wb, 0, makeName("")), KeysExhausted);
  const char* rows[] = {"File Manager Menu",
                        "",
                        "     Internal Name",
                        "",
                        "     External Name",
                        "",
                        "     File Name",
                        "",
                        "     Matrix Position     1",
                        "",
                        "     Matrix Format    FEMDECK",
                        "",
                        "     Transfer         OUTPUT",
                        "",
                        "     Mode             APPEND"};
  for (int r = 0; r < 15; ++r) EXPECT_EQ(t.row(r), rows[r]) << r;
  EXPECT_EQ(t.console.cursor().row, 2);
  EXPECT_EQ(t.console.cursor().col, 22);

  // Called by the command language with a name and mode 1: both names filled, input chosen.
  test::TestBench c;
  test::startProblem(c);
  EXPECT_THROW(fileManager(c.wb, 1, makeName("STIFF")), KeysExhausted);
  EXPECT_EQ(c.row(2), "     Internal Name    STIFF");
  EXPECT_EQ(c.row(4), "     External Name    STIFF");
  EXPECT_EQ(c.row(12), "     Transfer          INPUT");
}

TEST(FileManager, KeysMoveEditAndTurnTheChoices) {
  struct Case {
    const char* what;
    std::string keys;
    int row;
    std::string shown;
    int cursorRow;
  } cases[] = {
      {"twelve characters keep eight", "abcdefghijkl<Enter>", 2, "     Internal Name    ABCDEFGH", 4},
      {"a blank external name shows the internal one", "k1<Down>", 4, "     External Name    K1", 4},
      {"the external name typed", "<Down>ext<Enter>", 4, "     External Name    EXT", 6},
      {"a file name of twelve", "<Up><Up><Up><Up><Up>file.name.12<Up>", 6, "     File Name        FILE.NAME.12", 4},
      {"a longer file name in full", "<Up><Up><Up><Up><Up>file.name.long<Up>", 6,
       "     File Name        FILE.NAME.LONG", 4},
      {"a file name to the end of the row", "<Up><Up><Up><Up><Up>" + std::string(57, 'f') + "xyz<Up>", 6,
       "     File Name        " + std::string(57, 'F') + "X", 4},
      {"alt-x in a field keeps the old value", "a<Enter><Up>bb<alt-x>", 2, "     Internal Name    A", 2},
      {"Up wraps from field 1 to 7", "<Up>", 14, "     Mode             APPEND", 14},
      {"Enter wraps from field 7 to 1", "<Up><Enter>", 14, "     Mode             APPEND", 2},
      {"Right turns the mode", "<Up><Right>", 14, "     Mode              OVER", 14},
      {"Left wraps the format", "<Up><Up><Up><Left>", 10, "     Matrix Format      CSV", 10},
      {"after LOTUS come MTX and CSV", "<Up><Up><Up><Right><Right><Right><Right>", 10, "     Matrix Format      MTX",
       10},
      {"format forwards", "<Up><Up><Up><Right><Right>", 10, "     Matrix Format      DMI", 10},
      {"transfer turns", "<Up><Up><Left>", 12, "     Transfer          INPUT", 12},
      {"letters do nothing on a choice", "<Up>x", 14, "     Mode             APPEND", 14},
      {"arrows do nothing on a name", "a<Enter><Up><Left><Right>", 2, "     Internal Name    A", 2},
      {"position typed, Up after it", "<Up><Up><Up><Up>25<Up>", 8, "     Matrix Position    25", 6},
      {"position digits beyond four dropped", "<Up><Up><Up><Up>12345<Enter>", 8, "     Matrix Position  1234", 10},
  };
  for (const Case& c : cases) {
    test::TestBench t;
    test::startProblem(t);
    t.console.keys(c.keys);
    EXPECT_THROW(fileManager(t.wb, 0, makeName("")), KeysExhausted) << c.what;
    EXPECT_EQ(t.row(c.row), c.shown) << c.what;
    EXPECT_EQ(t.console.cursor().row, c.cursorRow) << c.what;
  }
}

TEST(FileManager, RefusedTransfersSayWhyAndKeepTheForm) {
  struct Case {
    const char* what;
    const char* keys;
    const char* message;
  } cases[] = {
      {"no such matrix", "Q<Enter><Enter>F.DAT<Enter> ", "MATRIX DOES NOT EXIST"},
      {"no file name", "K<Enter> ", "FILE DOES NOT EXIST"},
      {"input of a missing file", "K<Enter><Enter>NONE.DAT<Up><Up><Up><Up><Right> ", "FILE DOES NOT EXIST"},
      {"input without a name", "<Up><Up><Right><Up><Up><Up>K.TXT<Enter> ", "INVALID MATRIX NAME"},
      {"input into a scratch name", "m$101<Enter><Enter>K.TXT<Up><Up><Up><Up><Right> ", "INVALID MATRIX NAME"},
      {"input from DMI cards", "K<Enter><Enter>K.TXT<Enter><Enter><Right><Right><Down><Right> ",
       "INPUT FROM DMI NOT SUPPORTED"},
  };
  for (const Case& c : cases) {
    test::TestBench t;
    test::startProblem(t);
    test::addMatrix(t, "K", 1, 1, {4});
    t.dir.write("K.TXT", "");
    t.console.keys(c.keys);
    EXPECT_THROW(fileManager(t.wb, 0, makeName("")), KeysExhausted) << c.what;
    EXPECT_EQ(trimmed(t.console.rowText(24)), c.message) << c.what;
    EXPECT_EQ(t.attr(24, 0), 0x70) << c.what;
    // The matrix of the name is still there.
    EXPECT_NE(test::matrixRecord(t, "K"), nullptr) << c.what;
  }
}

// Keys that fill the form from field 1: name, file and position, then the choices turned from
// where they stand (format 1 .. 6 is FEMDECK .. CSV from FEMDECK; direction and mode 2 turn
// OUTPUT to INPUT, APPEND to OVER), then the space bar.
std::string transfer(const std::string& name, const std::string& file, int format, int direction, int mode = 1,
                     int position = 1) {
  std::string keys = name + "<Enter><Enter>" + file + "<Enter>" + std::to_string(position) + "<Enter>";
  for (int k = 1; k < format; ++k) keys += "<Right>";
  keys += "<Enter>";
  if (direction == 2) keys += "<Right>";
  keys += "<Enter>";
  if (mode == 2) keys += "<Right>";
  return keys + "<Enter> ";
}

// A file the disk refuses is never reported as written: the message names the reason, as does
// one of a file that cannot be opened.
TEST(FileManager, AFileThatCannotBeWrittenOrOpenedSaysWhy) {
  struct Case {
    const char* what;
    int format;
    bool directory;  // the file name is a directory's, else a full device's
    const char* message;
  } cases[] = {
      {"card deck on a full disk", 1, false, "FILE CANNOT BE WRITTEN: No space left on device"},
      {"DMI cards on a full disk", 3, false, "FILE CANNOT BE WRITTEN: No space left on device"},
      {"worksheet on a full disk", 4, false, "FILE CANNOT BE WRITTEN: No space left on device"},
      {"a directory", 1, true, "FILE CANNOT BE OPENED: Is a directory"},
  };
  for (const Case& c : cases) {
    test::TestBench t;
    test::startProblem(t);
    test::addMatrix(t, "K", 2, 2, {4, 1, 1, 3});
    if (c.directory)
      std::filesystem::create_directory(t.dir.path() / "K.OUT");
    else
      std::filesystem::create_symlink("/dev/full", t.dir.path() / "K.OUT");
    t.console.keys(transfer("K", "K.OUT", c.format, 1));
    EXPECT_THROW(fileManager(t.wb, 0, makeName("")), KeysExhausted) << c.what;
    EXPECT_EQ(trimmed(t.console.rowText(24)), c.message) << c.what;
  }
}

TEST(FileManager, DmiOutputThroughTheForm) {
  test::TestBench t;
  test::startProblem(t);
  test::addMatrix(t, "K", 2, 2, {4, 1, 1, 3});
  t.console.keys(transfer("K", "k.dmi", 3, 1) + "<alt-x>");
  fileManager(t.wb, 0, makeName(""));
  const std::string cards = t.dir.read("K.DMI");
  EXPECT_EQ(cards.substr(0, 73), "DMI     K            0         6       2       0               2       2\n");
  EXPECT_EQ(std::count(cards.begin(), cards.end(), '\n'), 3);
  EXPECT_EQ(lastMessage(t), "OPERATION SUCCESSFUL");
  // The names are cleared after a transfer; the other fields stay.
  EXPECT_EQ(t.row(2), "     Internal Name");
  EXPECT_EQ(t.row(6), "     File Name        K.DMI");
  EXPECT_EQ(t.row(10), "     Matrix Format      DMI");
}

TEST(FileManager, TermsBeyondTheCardLimitsAreNotReportedAsSuccess) {
  test::TestBench t;
  test::startProblem(t);
  test::addMatrix(t, "BIG", 1, 2, {1, -3e38});
  t.console.keys(transfer("BIG", "B.DMI", 3, 1));
  EXPECT_THROW(fileManager(t.wb, 0, makeName("")), KeysExhausted);
  EXPECT_EQ(trimmed(t.console.rowText(24)), "TERMS EXCEED OUTPUT LIMITS");
  EXPECT_EQ(t.dir.read("B.DMI"), "");
}

// The cards of a 1 x 1 matrix holding the value written as `value`.
std::string deck1x1(const std::string& name, const std::string& value) {
  return "       1       1       6       2" + (name + "        ").substr(0, 8) + "\n       1       1       1\n" +
         value + "\n       2       1       1\n 0.000000000E+00\n";
}

TEST(FileManager, OneOpenFileServesTransfersOfOneDirection) {
  test::TestBench t;
  test::startProblem(t);
  test::addMatrix(t, "A", 1, 1, {1});
  test::addMatrix(t, "B", 1, 1, {2});
  const std::string a = deck1x1("A", " 1.000000000E+00");
  const std::string b = deck1x1("B", " 2.000000000E+00");
  t.dir.write("D.DAT", "OLD CARD");
  // Two outputs with APPEND: both follow the old contents, whose last line gets its end.
  t.console.keys(transfer("A", "D.DAT", 1, 1) + transfer("B", "D.DAT", 1, 1) + "<alt-x>");
  fileManager(t.wb, 0, makeName(""));
  EXPECT_EQ(t.dir.read("D.DAT"), "OLD CARD\n" + a + b);

  // OVER empties the file when it is opened; the second output finds it open and follows.
  t.console.keys(transfer("B", "D.DAT", 1, 1, 2) + transfer("A", "D.DAT", 1, 1) + "<alt-x>");
  fileManager(t.wb, 0, makeName(""));
  EXPECT_EQ(t.dir.read("D.DAT"), b + a);

  // Input on the same file closes it and reads from its start; output after it opens it anew.
  t.console.keys(transfer("A", "D.DAT", 1, 1, 2) + "X<Enter>A<Enter><Enter><Enter><Enter><Right><Enter><Enter> " +
                 "B<Enter><Enter><Enter><Enter><Enter><Left><Enter><Enter> <alt-x>");
  fileManager(t.wb, 0, makeName(""));
  EXPECT_EQ(test::matrixValues(t, "X"), std::vector<double>{1});
  EXPECT_EQ(t.dir.read("D.DAT"), b);
}

TEST(FileManager, WorksheetsAreAlwaysWrittenFromTheStart) {
  test::TestBench t;
  test::startProblem(t);
  test::addMatrix(t, "BIG", 2, 3, {1, 2, 3, 4, 5, 6});
  test::addMatrix(t, "S", 1, 1, {7});
  t.dir.write("W.WKS", std::string(5000, 'x'));
  // LOTUS output chosen with APPEND: the mode turns to OVER, and nothing of the old file stays,
  // also when a smaller worksheet follows into the open file.
  t.console.keys(transfer("BIG", "W.WKS", 4, 1) + "S<Enter> ");
  EXPECT_THROW(fileManager(t.wb, 0, makeName("")), KeysExhausted);
  EXPECT_EQ(t.row(14), "     Mode              OVER");
  EXPECT_EQ(t.dir.read("W.WKS").size(), 1268u);
}

// Matrix Market and CSV files hold one matrix each: written from the start, as OVER, also into
// the file the form still holds open, and read back bit for bit.
TEST(FileManager, MatrixMarketAndCsvFilesHoldOneMatrixAndReadBackExactly) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> values = {
      0.1, 0.1 + 0.2, 1e-300, 5e-324, -123456789.123, inf, -inf, std::numeric_limits<double>::quiet_NaN(), -0.0};
  struct Case {
    int format;
    const char* file;
    std::string onlySecond;  // the file after a second output of S into it
  } cases[] = {
      {5, "K.MTX", "%%MatrixMarket matrix array real general\n% S\n1 1\n7\n"},
      {6, "k data", "7\n"},
  };
  for (const Case& c : cases) {
    test::TestBench t;
    test::startProblem(t);
    test::addMatrix(t, "K", 3, 3, values);
    test::addMatrix(t, "S", 1, 1, {7});
    t.dir.write(c.file, std::string(5000, 'x'));
    t.console.keys(transfer("K", c.file, c.format, 1) + "S<Enter> <alt-x>");
    fileManager(t.wb, 0, makeName(""));
    EXPECT_EQ(t.row(14), "     Mode              OVER") << c.file;
    EXPECT_EQ(t.dir.read(c.file), c.onlySecond) << c.file;

    // Read twice from the file it stays open: both readings take the file's matrix.
    t.console.keys(transfer("K", c.file, c.format, 1) +
                   "K2<Enter><Enter><Enter><Enter><Enter><Right> K3<Enter> <alt-x>");
    fileManager(t.wb, 0, makeName(""));
    EXPECT_EQ(lastMessage(t), "OPERATION SUCCESSFUL") << c.file;
    const std::vector<double> back = loadedValues(t, "K2");
    ASSERT_EQ(back.size(), values.size()) << c.file;
    EXPECT_EQ(std::memcmp(back.data(), values.data(), values.size() * sizeof(double)), 0) << c.file;
    EXPECT_EQ(test::matrixRecord(t, "K2")->rows, 3) << c.file;
    EXPECT_EQ(loadedValues(t, "K3").size(), values.size()) << c.file;
  }
}

// A bad file shows its error number on row 23 and its message, with the place in the file, on
// row 24; the matrix of the name and its file stay as they were, and nothing else is made.
TEST(FileManager, BadMatrixMarketAndCsvFilesReplaceNothing) {
  const std::string array = "%%MatrixMarket matrix array real general\n";
  struct Case {
    const char* what;
    int format;
    std::string bytes;  // empty: a sparse file of 200 MB, one line without an end
    const char* number;
    const char* message;
  } cases[] = {
      {"truncated MTX", 5, array + "2 2\n1\n2\n", "255", "PREMATURE END-OF-FILE DETECTED"},
      {"banner of another object", 5, "%%MatrixMarket vector coordinate real general\n2 1\n1 1\n", "256",
       "READ ERROR OCCURRED WHILE PROCESSING FILE: LINE 1"},
      {"complex MTX", 5, "%%MatrixMarket matrix array complex general\n1 1\n1 0\n", "251",
       "COMPLEX MATRIX INPUT IS NOT SUPPORTED: LINE 1"},
      {"40000 x 1 declared", 5, array + "40000 1\n", "252", "MATRIX SIZE NOT DEFINED CORRECTLY: LINE 2"},
      {"beyond the pool", 5, array + "100 100\n", "254", "INSUFFICIENT MEMORY CAPACITY AVAIALABLE FOR MATRIX"},
      {"an entry at (0, 1)", 5, "%%MatrixMarket matrix coordinate real general\n2 2 1\n0 1 5\n", "252",
       "MATRIX SIZE NOT DEFINED CORRECTLY: LINE 3"},
      {"ragged CSV", 6, "1,2\n3\n", "252", "MATRIX SIZE NOT DEFINED CORRECTLY: ROW 2"},
      {"1,,x", 6, "1,,x\n", "256", "READ ERROR OCCURRED WHILE PROCESSING FILE: ROW 1, COLUMN 3"},
      {"a 200 MB line", 6, "", "254", "INSUFFICIENT MEMORY CAPACITY AVAIALABLE FOR MATRIX: ROW 1"},
  };
  for (const Case& c : cases) {
    test::TestBench t;
    test::startProblem(t);
    test::addMatrix(t, "K", 2, 1, {4, 5});
    ASSERT_TRUE(saveAndReleaseAll(t.wb));
    const std::string oldFile = t.dir.read("K.ABC");
    if (c.bytes.empty()) {
      t.dir.write("BAD", "");
      std::filesystem::resize_file(t.dir.path() / "BAD", uintmax_t{200} << 20);
    } else {
      t.dir.write("BAD", c.bytes);
    }
    t.console.keys(transfer("K", "BAD", c.format, 2) + "NEW<Enter> <alt-x>");
    fileManager(t.wb, 0, makeName(""));
    int errors = 0;
    for (const TextPage& shown : t.console.screensAtSleeps()) {
      if (MemoryConsole::rowOf(shown, 23).empty() || MemoryConsole::rowOf(shown, 23)[0] != '*') continue;
      ++errors;
      EXPECT_EQ(trimmed(MemoryConsole::rowOf(shown, 23)), std::string("*** ERROR ") + c.number) << c.what;
      EXPECT_EQ(trimmed(MemoryConsole::rowOf(shown, 24)), c.message) << c.what;
    }
    EXPECT_EQ(errors, 2) << c.what;
    EXPECT_EQ(t.wb.store.state.matrixCount, 1) << c.what;
    EXPECT_EQ(loadedValues(t, "K"), (std::vector<double>{4, 5})) << c.what;
    EXPECT_EQ(t.dir.read("K.ABC"), oldFile) << c.what;
  }
}

TEST(FileManager, InputReplacesTheMatrixOfTheName) {
  test::TestBench t;
  test::startProblem(t);
  test::addMatrix(t, "BIG", 2, 3, {1, 2, 3, 4, 5, 6});
  test::addMatrix(t, "S", 1, 1, {7});
  ASSERT_TRUE(saveAndReleaseAll(t.wb));
  ASSERT_TRUE(t.dir.exists(".BIG.ABC.work"));
  t.console.keys(transfer("S", "W.WKS", 4, 1) + "<alt-x>");
  fileManager(t.wb, 0, makeName(""));
  t.console.keys(transfer("BIG", "W.WKS", 4, 2) + "<alt-x>");
  fileManager(t.wb, 0, makeName(""));
  EXPECT_EQ(test::matrixValues(t, "BIG"), std::vector<double>{7});
  EXPECT_EQ(t.wb.store.state.matrixCount, 2);
  // In its own slot, so no later slot is renumbered; its old file is replaced when it is written.
  EXPECT_EQ(t.wb.store.directory.slot(1).name, makeName("BIG"));
  EXPECT_EQ(t.wb.store.directory.record(1).fileState, file_state::FileOutdated);
  EXPECT_FALSE(t.dir.exists(".BIG.ABC.work")) << "what was written of the old matrix goes";
  ASSERT_TRUE(saveAndReleaseAll(t.wb));
  EXPECT_EQ(loadedValues(t, "BIG"), std::vector<double>{7});

  // A reading that fails leaves the old matrix and its file as they were.
  const std::string oldFile = t.dir.read("S.ABC");
  t.dir.write("BAD.WKS", "not a worksheet");
  t.console.keys(transfer("S", "BAD.WKS", 4, 2) + "<alt-x>");
  fileManager(t.wb, 0, makeName(""));
  EXPECT_EQ(loadedValues(t, "S"), std::vector<double>{7});
  EXPECT_EQ(t.dir.read("S.ABC"), oldFile);
  EXPECT_EQ(t.wb.store.state.matrixCount, 2);
  // The error was shown for five seconds: its number on row 23, its message on row 24.
  const TextPage& shown = t.console.screensAtSleeps().at(t.console.screensAtSleeps().size() - 2);
  EXPECT_EQ(MemoryConsole::rowOf(shown, 23).substr(0, 14), "*** ERROR 257 ");
  EXPECT_EQ(MemoryConsole::rowOf(shown, 24).substr(0, 28), "UNRECOGNIZED LOTUS-123 FILE ");
  EXPECT_EQ(t.row(23), "");
}

TEST(FileManager, CardDeckRoundTripByName) {
  test::TestBench t;
  test::startProblem(t);
  test::addMatrix(t, "A", 2, 2, {1, 2, 3, 4});
  test::addMatrix(t, "B", 3, 1, {0, 5, 0});
  t.console.keys(transfer("A", "D.QEL", 2, 1) + transfer("B", "D.QEL", 1, 1) + "<alt-x>");
  fileManager(t.wb, 0, makeName(""));
  // Position 0 finds the matrix by its external name.
  t.console.keys("B2<Enter>B<Enter>D.QEL<Enter>0<Enter><Right><Enter><Right><Enter><Enter> <alt-x>");
  fileManager(t.wb, 0, makeName(""));
  EXPECT_EQ(test::matrixValues(t, "B2"), (std::vector<double>{0, 5, 0}));
  EXPECT_EQ(lastMessage(t), "OPERATION SUCCESSFUL");
}

TEST(FileManager, AMistypedExternalNameCostsNoMatrix) {
  test::TestBench t;
  test::startProblem(t);
  test::addMatrix(t, "A", 1, 1, {1});
  test::addMatrix(t, "K", 2, 1, {4, 5});
  test::addMatrix(t, "Z", 1, 1, {9});
  ASSERT_TRUE(saveAndReleaseAll(t.wb));
  const std::string oldFile = t.dir.read("K.ABC");
  t.dir.write("D.DAT", deck1x1("STIFF", " 3.000000000E+00"));
  // INPUT of K from external name NOPE, position 0: the deck has no such matrix.
  t.console.keys("K<Enter>NOPE<Enter>D.DAT<Enter>0<Enter><Enter><Right><Enter><Enter> <alt-x>");
  fileManager(t.wb, 0, makeName(""));
  EXPECT_EQ(
      MemoryConsole::rowOf(t.console.screensAtSleeps().at(t.console.screensAtSleeps().size() - 2), 23).substr(0, 13),
      "*** ERROR 255");
  EXPECT_EQ(loadedValues(t, "K"), (std::vector<double>{4, 5}));
  EXPECT_EQ(t.dir.read("K.ABC"), oldFile);
  EXPECT_EQ(t.wb.store.state.matrixCount, 3);

  // The deck's matrix named in lower case is found by its name, and K keeps its slot.
  t.dir.write("D.DAT", deck1x1("stiff", " 3.000000000E+00"));
  t.console.keys("K<Enter>STIFF<Enter>D.DAT<Enter>0<Enter><Enter><Right><Enter><Enter> <alt-x>");
  fileManager(t.wb, 0, makeName(""));
  EXPECT_EQ(lastMessage(t), "OPERATION SUCCESSFUL");
  EXPECT_EQ(t.wb.store.directory.slot(2).name, makeName("K"));
  EXPECT_EQ(test::matrixValues(t, "K"), std::vector<double>{3});
  EXPECT_EQ(t.wb.store.directory.slot(3).name, makeName("Z"));
  EXPECT_EQ(t.wb.store.state.matrixCount, 3);
}

TEST(FileManager, FilesNamedInAnotherCaseAreFoundWhenTheNameIsUnique) {
  test::TestBench t;
  test::startProblem(t);
  test::addMatrix(t, "S", 1, 1, {7});
  test::addMatrix(t, "K", 1, 1, {2});
  // Written by another program in lower case: read by its name as typed.
  t.console.keys(transfer("S", "S.WKS", 4, 1) + "<alt-x>");
  fileManager(t.wb, 0, makeName(""));
  std::filesystem::rename(t.dir.path() / "S.WKS", t.dir.path() / "data.wks");
  t.console.keys(transfer("W", "data.wks", 4, 2) + "<alt-x>");
  fileManager(t.wb, 0, makeName(""));
  EXPECT_EQ(test::matrixValues(t, "W"), std::vector<double>{7});

  // Output over it goes into that file; no upper-case twin is made.
  t.console.keys(transfer("K", "DATA.WKS", 4, 1) + "<alt-x>");
  fileManager(t.wb, 0, makeName(""));
  EXPECT_FALSE(t.dir.exists("DATA.WKS"));
  t.console.keys(transfer("W", "data.wks", 4, 2) + "<alt-x>");
  fileManager(t.wb, 0, makeName(""));
  EXPECT_EQ(test::matrixValues(t, "W"), std::vector<double>{2});

  // A card deck appended to in lower case.
  t.dir.write("deck.dat", deck1x1("A", " 1.000000000E+00"));
  t.console.keys(transfer("K", "DECK.DAT", 1, 1) + "<alt-x>");
  fileManager(t.wb, 0, makeName(""));
  EXPECT_EQ(t.dir.read("deck.dat"), deck1x1("A", " 1.000000000E+00") + deck1x1("K", " 2.000000000E+00"));
  EXPECT_FALSE(t.dir.exists("DECK.DAT"));

  // Two that match: none is opened.
  t.dir.write("Data.WKS", "other");
  t.console.keys(transfer("W", "data.wks", 4, 2));
  EXPECT_THROW(fileManager(t.wb, 0, makeName("")), KeysExhausted);
  EXPECT_EQ(trimmed(t.console.rowText(24)), "SEVERAL FILES MATCH THIS NAME IN OTHER CASES; NONE IS OPENED");
  EXPECT_EQ(test::matrixValues(t, "W"), std::vector<double>{2});
  EXPECT_EQ(t.dir.read("Data.WKS"), "other");
}

TEST(FileManager, ALongFileNameIsWrittenInFull) {
  test::TestBench t;
  test::startProblem(t);
  test::addMatrix(t, "S", 1, 1, {7});
  t.console.keys(transfer("S", "LONGNAME12.WKS", 4, 1) + "<alt-x>");
  fileManager(t.wb, 0, makeName(""));
  EXPECT_TRUE(t.dir.exists("LONGNAME12.WKS"));
  EXPECT_FALSE(t.dir.exists("LONGNAME12.W"));

  // The field runs to the end of its row: 58 characters are kept and shown, more are not.
  const std::string longest = std::string(54, 'L') + ".WKS";
  t.console.keys(transfer("S", longest + "XY", 4, 1));
  EXPECT_THROW(fileManager(t.wb, 0, makeName("")), KeysExhausted);
  EXPECT_TRUE(t.dir.exists(longest));
  EXPECT_EQ(t.console.rowText(6).substr(22), longest);
}

// A worksheet has 2048 rows and 256 columns: a larger matrix is refused before its file is opened
// or its values are loaded, and one that fills the worksheet is written.
TEST(FileManager, AWorksheetTakesNoMatrixBeyondItsRowsAndColumns) {
  struct Case {
    int16_t rows, cols;
    bool written;
  } cases[] = {{2049, 1, false}, {1, 257, false}, {2048, 1, true}, {1, 256, true}};
  for (const Case& c : cases) {
    test::TestBench t;
    test::startProblem(t);
    const int16_t slot = test::addMatrix(t, "W", c.rows, c.cols, {1});
    ASSERT_TRUE(saveAndReleaseAll(t.wb));
    t.dir.write("W.WKS", "EARLIER");
    t.console.keys(transfer("W", "W.WKS", 4, 1));
    EXPECT_THROW(fileManager(t.wb, 0, makeName("")), KeysExhausted);
    if (c.written) {
      EXPECT_EQ(t.dir.read("W.WKS").size(), 1264u + 17u * static_cast<unsigned>(c.rows * c.cols))
          << c.rows << "x" << c.cols;
      EXPECT_EQ(lastMessage(t), "OPERATION SUCCESSFUL");
    } else {
      EXPECT_EQ(t.dir.read("W.WKS"), "EARLIER") << c.rows << "x" << c.cols;
      EXPECT_EQ(trimmed(t.console.rowText(24)), "LOTUS HOLDS AT MOST 2048 ROWS AND 256 COLUMNS");
      EXPECT_EQ(t.wb.store.directory.record(slot).poolIndex, 0);
    }
  }
}

TEST(FileManager, DmiOverWithTermsBeyondTheLimitsLeavesTheFileAlone) {
  test::TestBench t;
  test::startProblem(t);
  test::addMatrix(t, "BIG", 1, 2, {1, 1e38});
  t.dir.write("B.DMI", "EARLIER CARDS\n");
  t.console.keys(transfer("BIG", "B.DMI", 3, 1, 2));
  EXPECT_THROW(fileManager(t.wb, 0, makeName("")), KeysExhausted);
  EXPECT_EQ(trimmed(t.console.rowText(24)), "TERMS EXCEED OUTPUT LIMITS");
  EXPECT_EQ(t.dir.read("B.DMI"), "EARLIER CARDS\n");
}

// OVER would replace the file: one that reads as a matrix or restart file, of this problem or
// another and whatever its name, is left as it is.
TEST(FileManager, OverDoesNotReplaceAFileOfAProblem) {
  struct Case {
    const char* what;
    const char* file;
    int format;
  } cases[] = {
      {"a worksheet over the matrix's own file", "K.ABC", 4},
      {"a card deck over the restart file", "ABC.RST", 1},
      {"DMI cards over a matrix file of another name", "K.XYZ", 3},
  };
  for (const Case& c : cases) {
    test::TestBench t;
    test::startProblem(t);
    test::addMatrix(t, "K", 2, 2, {4, 1, 1, 3});
    ASSERT_TRUE(keepProblemFiles(t.wb));
    t.dir.write("K.XYZ", t.dir.read("K.ABC"));
    const std::string before = t.dir.read(c.file);
    t.console.keys(transfer("K", c.file, c.format, 1, 2));
    EXPECT_THROW(fileManager(t.wb, 0, makeName("")), KeysExhausted) << c.what;
    EXPECT_EQ(trimmed(t.console.rowText(24)), "FILE HOLDS A MATRIX OF A PROBLEM, NOT REPLACED") << c.what;
    EXPECT_EQ(t.attr(24, 0), 0x70) << c.what;
    EXPECT_EQ(t.dir.read(c.file), before) << c.what;
  }
}

}  // namespace
}  // namespace zv
