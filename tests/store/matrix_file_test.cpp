/*
 * Checks how matrices are written to working files and read back, down to the byte. Expected
 * contents are built from helpers for the header, the runs and the end record, and records() puts
 * them into length-marked form. Writing takes values from memory and updates the record; reading
 * fills a pool block, then sets the nonzero count and form from the values it met. Damage or a
 * missing file gives false and a message on row 24, seen through the screens captured when the
 * program sleeps. Further tests cover nonzero counting, date and time stamps, and text helpers.
 */
#include "store/matrix_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "store/keep_journal.h"
#include "store/store_services.h"
#include "support/store_fixtures.h"

namespace zv {
namespace {

using test::le16;
using test::le32;
using test::leDouble;
using test::records;

class MatrixFileTest : public ::testing::Test {
 protected:
  MatrixFileTest() { test::startProblem(t); }
  bool write(int16_t slot) {
    MatrixSlot& m = t.wb.store.directory.slot(slot);
    return writeMatrixFile(t.wb, m.name, m.record, t.wb.store.pool.ptr(m.record.poolIndex), m.record.rows,
                           m.record.cols);
  }
  // 18 bytes: three 32-bit values (date, time, nonzero count), then rows, columns and form at 16
  // bits. The two stamps are those a matrix gets from the test problem.
  static std::string header(int32_t used, int rows, int cols, int form) {
    return le32(122226) + le32(103000) + le32(used) + le16(rows) + le16(cols) + le16(form);
  }
  // A run as its two records.
  static std::vector<std::string> runRecords(int col, int first, std::initializer_list<double> values) {
    // runRecords(1, 2, {5, 0}) gives a 6-byte record with column 1, first row 2 and count 2, then
    // a 16-byte record with the two doubles.
    std::string v;
    for (double x : values) v += leDouble(x);
    return {le16(col) + le16(first) + le16(static_cast<int>(values.size())), v};
  }
  // Shaped like the first record of a run, with column, row and count 0; columns count from 1, so
  // it can mark the end.
  static std::string end() { return std::string(6, '\0'); }
  test::TestBench t;
};

TEST_F(MatrixFileTest, RunsKeepASingleZeroAndEndAtTwo) {
  // A run starts at a nonzero and ends at two zeros in a row or at the end of the column. In C the
  // values 1, 0, 2 stay together, the two zeros after them are left out and 3 starts a new run at
  // row 6. V stores the zero after 5 because it stands alone, but its nonzero count is still 1.
  struct Case {
    const char* name;
    int16_t rows, cols;
    std::vector<double> values;
    std::vector<std::vector<std::string>> runs;
    int used, form;
  } cases[] = {
      {"V", 3, 1, {0, 5, 0}, {runRecords(1, 2, {5, 0})}, 1, 1},
      {"C", 6, 1, {1, 0, 2, 0, 0, 3}, {runRecords(1, 1, {1, 0, 2}), runRecords(1, 6, {3})}, 3, 1},
      {"Z", 2, 2, {0, 0, 0, 0}, {}, 0, 3},
      {"S", 2, 2, {1, 0, 0, 4}, {runRecords(1, 1, {1, 0}), runRecords(2, 2, {4})}, 2, 3},
  };
  for (const Case& c : cases) {
    const int16_t slot = test::addMatrix(t, c.name, c.rows, c.cols, c.values);
    ASSERT_TRUE(write(slot));
    EXPECT_EQ(t.wb.store.directory.record(slot).fileState, file_state::OnFile);
    EXPECT_TRUE(t.wb.store.directory.record(slot).inWorkingFile);
    std::vector<std::string> recs = {std::string(c.name) + std::string(8 - std::string(c.name).size(), ' '),
                                     header(c.used, c.rows, c.cols, c.form)};
    for (const auto& r : c.runs) recs.insert(recs.end(), r.begin(), r.end());
    recs.push_back(end());
    EXPECT_EQ(t.dir.read("." + std::string(c.name) + ".ABC.work"), records(recs)) << c.name;
    EXPECT_FALSE(t.dir.exists(std::string(c.name) + ".ABC")) << c.name << ": only a keep writes the matrix file";
  }
}

TEST_F(MatrixFileTest, ReadBackRestoresValuesAndRecord) {
  const int16_t slot = test::addMatrix(t, "M", 3, 2, {1.5, 0, 0, 0, -2, 1e300});
  ASSERT_TRUE(write(slot));
  // A copy, so that the wrong count set next is not in the directory; the read has to replace 99
  // by the 3 nonzeros it meets.
  DirectoryRecord r = t.wb.store.directory.record(slot);
  r.usedTerms = 99;
  // Filled with 7 first: zeros left out of the runs must be set by the reader, not found there by
  // luck.
  std::fill_n(t.wb.store.pool.ptr(100), 6, 7.0);
  ASSERT_TRUE(readMatrixFile(t.wb, makeName("M"), r, 100));
  EXPECT_EQ(r.usedTerms, 3);
  const double* v = t.wb.store.pool.ptr(100);
  EXPECT_EQ(std::vector<double>(v, v + 6), (std::vector<double>{1.5, 0, 0, 0, -2, 1e300}));
}

TEST_F(MatrixFileTest, UndefinedOrMissingMatricesAreReported) {
  DirectoryRecord r;  // a slot that never had values
  EXPECT_FALSE(readMatrixFile(t.wb, makeName("Z"), r, 1));
  // Messages are gone again after the sleep, as the empty row 24 below shows, so they are read
  // from the captured screens.
  ASSERT_EQ(t.console.screensAtSleeps().size(), 1u);
  EXPECT_EQ(MemoryConsole::rowOf(t.console.screensAtSleeps()[0], 24).substr(0, 29), "Matrix Z        is undefined ");
  // With a size in the record the matrix counts as defined, so the missing file becomes the
  // complaint.
  r.rows = 2;
  r.cols = 2;
  r.size = 4;
  EXPECT_FALSE(readMatrixFile(t.wb, makeName("Z"), r, 1));
  EXPECT_EQ(MemoryConsole::rowOf(t.console.screensAtSleeps()[1], 24).substr(0, 48),
            "Matrix Z        does not exist on the directory ");
  EXPECT_EQ(t.row(24), "");
  // Something is there that cannot be read: the file and the reason, not a missing matrix.
  std::filesystem::create_directory(t.dir.path() / "Z.ABC");
  EXPECT_FALSE(readMatrixFile(t.wb, makeName("Z"), r, 1));
  EXPECT_EQ(MemoryConsole::rowOf(t.console.screensAtSleeps()[2], 24).substr(0, 37),
            "Cannot read Z.ABC: not a regular file");
}

TEST_F(MatrixFileTest, AMatrixOfZerosLoadsAsItsValues) {
  const int16_t slot = test::addMatrix(t, "Z", 2, 2, {0, 0, 0, 0});
  ASSERT_TRUE(write(slot));
  DirectoryRecord r = t.wb.store.directory.record(slot);
  std::fill_n(t.wb.store.pool.ptr(100), 4, 7.0);
  ASSERT_TRUE(readMatrixFile(t.wb, makeName("Z"), r, 100));
  EXPECT_EQ(std::vector<double>(t.wb.store.pool.ptr(100), t.wb.store.pool.ptr(104)), std::vector<double>(4, 0.0));
  EXPECT_EQ(r.usedTerms, 0);
  EXPECT_TRUE(t.console.screensAtSleeps().empty());
}

TEST_F(MatrixFileTest, AMatrixWhoseRecordNeverGotItsCountsIsWrittenReadably) {
  // As DEFINE leaves it: values of zeros, form and nonzero count 0 in the record.
  const int16_t slot = test::addMatrix(t, "C", 2, 1, {0, 0});
  DirectoryRecord& rec = t.wb.store.directory.record(slot);
  // Form 0 in a header is refused on reading, so the writer must work out the form itself: 2 x 1
  // is rectangular.
  rec.form = 0;
  rec.usedTerms = 0;
  ASSERT_TRUE(write(slot));
  EXPECT_EQ(rec.form, matrix_form::Rectangular);
  DirectoryRecord r = rec;
  ASSERT_TRUE(readMatrixFile(t.wb, makeName("C"), r, 100));
  EXPECT_TRUE(t.console.screensAtSleeps().empty());
}

// Headers in range that tell the wrong nonzero count or form: the values decide, counted while
// they are read, whether the runs come in the writer's order or not and hold zeros or not.
TEST_F(MatrixFileTest, TheValuesDecideTheCountsOfALoadedMatrix) {
  const std::string column1 = le16(1) + le16(1) + le16(2);
  const std::string column2 = le16(2) + le16(1) + le16(2);
  // Columns (1, 2) and (2, 1) make a matrix equal to its own transpose. Putting 3 in place of the
  // 2 in column 2 makes element (1, 2) differ from (2, 1), and the form becomes square.
  const std::string symmetric1 = leDouble(1) + leDouble(2);
  const std::string symmetric2 = leDouble(2) + leDouble(1);
  struct Case {
    const char* what;
    std::string header;
    std::vector<std::string> runs;
    int32_t used;
    int16_t form;
  } cases[] = {
      {"count and form wrong", header(0, 2, 2, 1), {column1, symmetric1, column2, symmetric2}, 4, matrix_form::Symmetric},
      {"symmetric called square", header(4, 2, 2, 2), {column1, symmetric1, column2, symmetric2}, 4,
       matrix_form::Symmetric},
      {"square called symmetric", header(4, 2, 2, 3), {column1, symmetric1, column2, leDouble(3) + leDouble(1)}, 4,
       matrix_form::Square},
      {"runs out of order", header(4, 2, 2, 2), {column2, symmetric2, column1, symmetric1}, 4, matrix_form::Symmetric},
      {"zeros inside runs", header(4, 2, 2, 3), {column1, leDouble(1) + leDouble(0), column2, leDouble(0) + leDouble(1)},
       2, matrix_form::Symmetric},
  };
  for (const Case& c : cases) {
    std::vector<std::string> recs = {"H       ", c.header};
    recs.insert(recs.end(), c.runs.begin(), c.runs.end());
    recs.push_back(end());
    t.dir.write("H.ABC", records(recs));
    DirectoryRecord r;
    r.rows = 2;
    r.cols = 2;
    r.size = 4;
    ASSERT_TRUE(readMatrixFile(t.wb, makeName("H"), r, 1)) << c.what;
    EXPECT_EQ(r.usedTerms, c.used) << c.what;
    EXPECT_EQ(r.form, c.form) << c.what;
  }
}

TEST_F(MatrixFileTest, ARunRecordClaimingTwoGigabytesIsDamage) {
  t.dir.write("G.ABC", records({"G       ", header(1, 2, 2, 2)}) + le32(0x7FFFFFF0));
  // The file is stretched to 50 + 2147483632 bytes, the length its last marker claims, so it
  // cannot be refused for being short. The uint64_t keeps the sum from overflowing a 32-bit int.
  std::filesystem::resize_file(t.dir.path() / "G.ABC", 8 + 8 + 18 + 8 + 4 + uint64_t{0x7FFFFFF0} + 4);
  DirectoryRecord r;
  r.rows = 2;
  r.cols = 2;
  r.size = 4;
  r.usedTerms = 1;
  EXPECT_FALSE(readMatrixFile(t.wb, makeName("G"), r, 1));
  EXPECT_EQ(MemoryConsole::rowOf(t.console.screensAtSleeps().back(), 24).substr(0, 32),
            "Matrix G        has a damaged fi");
}

// The values go straight into their block, so a file found damaged half way may have changed
// some of them: the matrix is not loaded and the record not touched.
TEST_F(MatrixFileTest, DamagedFilesAreRefusedAndNeverRewritten) {
  const std::string name = "D       ";
  const std::string head = header(1, 2, 2, 2);
  // The cut at 30 bytes falls in the header record: 16 bytes of name record, a 4-byte marker and
  // 10 of its 18 bytes. A run of two from row 2 would reach row 3 of 2. Counts and forms out of
  // range are damage, whereas wrong ones in range are corrected from the values.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"cut inside a record", records({name, head}).substr(0, 30)},
      {"length markers that disagree", records({name}) + le32(18) + head + le32(17)},
      {"no end record", records({name, head})},
      {"zero rows", records({name, le32(1) + le32(1) + le32(1) + le16(0) + le16(2) + le16(1), end()})},
      {"another size than the record", records({name, header(1, 3, 1, 1), end()})},
      {"run beyond the last row", records({name, head, le16(1) + le16(2) + le16(2), leDouble(1) + leDouble(2), end()})},
      {"run in column 3", records({name, head, le16(3) + le16(1) + le16(1), leDouble(1), end()})},
      {"run with count 0", records({name, head, le16(1) + le16(1) + le16(0), "", end()})},
      {"values shorter than the count", records({name, head, le16(1) + le16(1) + le16(2), leDouble(1), end()})},
      {"header too short", records({name, head.substr(0, 16), end()})},
      {"negative nonzero count", records({name, header(-5, 2, 2, 2), end()})},
      {"more nonzeros than elements", records({name, header(5, 2, 2, 2), end()})},
      {"form 9", records({name, header(1, 2, 2, 9), end()})},
      {"form 0", records({name, header(1, 2, 2, 0), end()})},
  };
  for (const Case& c : cases) {
    t.dir.write("D.ABC", c.bytes);
    DirectoryRecord r;
    r.rows = 2;
    r.cols = 2;
    r.size = 4;
    r.usedTerms = 1;
    const DirectoryRecord before = r;
    EXPECT_FALSE(readMatrixFile(t.wb, makeName("D"), r, 1)) << c.what;
    EXPECT_EQ(r, before) << c.what;
    EXPECT_EQ(MemoryConsole::rowOf(t.console.screensAtSleeps().back(), 24).substr(0, 39),
              "Matrix D        has a damaged file, not")
        << c.what;
    EXPECT_EQ(t.dir.read("D.ABC"), c.bytes) << c.what << ": a bad file is never rewritten";
  }
}

TEST_F(MatrixFileTest, FailedWriteKeepsTheOldFileAndTheState) {
  const int16_t slot = test::addMatrix(t, "W", 1, 1, {1});
  ASSERT_TRUE(keepProblemFiles(t.wb));
  const std::string before = t.dir.read("W.ABC");
  t.wb.store.pool.at(t.wb.store.directory.record(slot).poolIndex) = 2;
  // The value in memory is now ahead of W.ABC, and a failed write must leave it marked so.
  t.wb.store.directory.record(slot).fileState = file_state::FileOutdated;
  // Something that is no file where the working file would go.
  std::filesystem::create_directory(t.dir.path() / ".W.ABC.work");
  EXPECT_FALSE(write(slot));
  EXPECT_FALSE(t.wb.store.directory.record(slot).inWorkingFile);
  EXPECT_EQ(t.wb.store.directory.record(slot).fileState, file_state::FileOutdated);
  EXPECT_EQ(MemoryConsole::rowOf(t.console.screensAtSleeps().back(), 24).substr(0, 19), "Cannot write W.ABC:");
  EXPECT_EQ(t.dir.read("W.ABC"), before);
}

TEST(MatrixStatus, CountsNonzerosAndClassifiesTheForm) {
  // Symmetry is compared exactly: 2.0000001 against 2 is only square. The count has no tolerance
  // either, so 1e-300 is a nonzero.
  struct Case {
    std::vector<double> values;
    int16_t rows, cols;
    int32_t nonzeros;
    int16_t form;
  } cases[] = {
      {{1, 2, 2, 1}, 2, 2, 4, 3},
      {{1, 2.0000001, 2, 1}, 2, 2, 4, 2},
      {{1, 2, 3, 4, 5, 6}, 2, 3, 6, 1},
      {{0, 0, 0, 0}, 2, 2, 0, 3},
      {{1, 1e-300, 0, 1}, 2, 2, 3, 2},
      {{5}, 1, 1, 1, 3},
  };
  for (const Case& c : cases) {
    const MatrixStatus s = matrixStatus(c.values.data(), c.rows, c.cols);
    EXPECT_EQ(s.nonzeroCount, c.nonzeros);
    EXPECT_EQ(s.form, c.form);
  }
}

TEST(StoreServices, StampsAndTheirText) {
  test::TestBench t;
  t.console.setClock(ClockReading{2026, 12, 22, 7, 5, 3, 99});
  stampNow(t.wb, 3);
  // The year is kept modulo 100, so the day digits stay intact after 1999.
  EXPECT_EQ(t.wb.store.state.dateStamp, 122226);
  EXPECT_EQ(formatStamp(t.wb.store.state.dateStamp, '/'), "12/22/26");
  EXPECT_EQ(t.wb.store.state.timeStamp, 70503);
  EXPECT_EQ(formatStamp(t.wb.store.state.timeStamp, ':'), "07:05:03");
  EXPECT_EQ(formatStamp(90587, '/'), "09/05/87");
  t.console.setClock(ClockReading{1999, 1, 2, 23, 0, 0, 0});
  // The argument 3 set both stamps; with 1 only the date changes, to 1 * 10000 + 2 * 100 + 99, and
  // the time stays at 70503 although the clock says 23:00.
  stampNow(t.wb, 1);
  EXPECT_EQ(t.wb.store.state.dateStamp, 10299);
  EXPECT_EQ(t.wb.store.state.timeStamp, 70503);
}

// The largest dimension a file holds, in either direction: the writer's counters reach 32767 and
// stop. The values are held outside the pool, which cannot hold them.
TEST_F(MatrixFileTest, WritesA32767LongColumnAndRow) {
  struct Case {
    const char* name;
    int16_t rows, cols;
    std::vector<std::vector<std::string>> runs;
  } cases[] = {
      {"TALL", 32767, 1, {runRecords(1, 1, {1.5}), runRecords(1, 32767, {-2})}},
      {"WIDE", 1, 32767, {runRecords(1, 1, {1.5}), runRecords(32767, 1, {-2})}},
  };
  for (const Case& c : cases) {
    // 32767 is the largest int16_t, so a 16-bit counter stepping past it would overflow. In WIDE
    // the columns 2 to 32766 hold nothing but zeros and leave no runs.
    std::vector<double> values(32767, 0.0);
    values.front() = 1.5;
    values.back() = -2;
    DirectoryRecord record;
    record.dateStamp = 122226;
    record.timeStamp = 103000;
    ASSERT_TRUE(writeMatrixFile(t.wb, makeName(c.name), record, values.data(), c.rows, c.cols)) << c.name;
    std::vector<std::string> recs = {std::string(c.name) + "    ", header(2, c.rows, c.cols, 1)};
    for (const auto& r : c.runs) recs.insert(recs.end(), r.begin(), r.end());
    recs.push_back(end());
    EXPECT_EQ(t.dir.read("." + std::string(c.name) + ".ABC.work"), records(recs)) << c.name;
  }
}

TEST(StoreServices, SqueezeTextAndShowName) {
  // The text up to and including the first % is closed up in place: AB% covers three characters,
  // and the rest from the fourth on keeps its old place, so the length stays 9.
  std::string text = "A B %x yz";
  squeezeText(text);
  EXPECT_EQ(text, "AB% %x yz");
  std::string prompt = "A[  3, 12]=%   ";
  squeezeText(prompt);
  EXPECT_EQ(prompt.substr(0, 9), "A[3,12]=%");

  test::TestBench t;
  // A name is shown up to its first blank, so AB CD appears as AB, while eight full characters
  // have no blank to stop at.
  showName(t.wb, 2, 5, 7, 0, makeName("AB CD"));
  showName(t.wb, 3, 5, 7, 0, makeName("ABCDEFGH"));
  EXPECT_EQ(t.row(2), "     AB");
  EXPECT_EQ(t.row(3), "     ABCDEFGH");
}

}  // namespace
}  // namespace zv
