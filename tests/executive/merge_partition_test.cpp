// Merge and partition statements typed in DEMAND mode, translated by the controller and run by
// the executor: the matrices they build or change, and the messages of the refused ones.
#include "executive/merge_partition.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "executive/executive_controller.h"
#include "executive/executor.h"
#include "executive/instruction_set.h"
#include "executive/merge_partition.h"
#include "executive/messages.h"
#include "executive/pool_scalars.h"
#include "executive/recording_io.h"
#include "executive/symbol_tables.h"
#include "store/matrix_directory.h"
#include "support/store_fixtures.h"

namespace zv {
namespace {

struct Shape {
  int16_t rows = 0;
  int16_t cols = 0;
};

// Values with element (i, j) = 10 i + j, column by column.
std::vector<double> grid(Shape s) {
  // A 2 x 2 shape gives 11, 21, 12, 22. Each value tells its own element as long as there are at
  // most nine columns.
  std::vector<double> v;
  for (int j = 1; j <= s.cols; ++j)
    for (int i = 1; i <= s.rows; ++i) v.push_back(10.0 * i + j);
  return v;
}

struct MatrixSetup {
  std::string name;
  Shape shape;
  std::vector<double> values{};  // empty: grid(shape)
};

// Takes one typed statement at a time through translation and execution on a workbench of its own.
// The members are built in the order declared: the Analysis is initialised from the workbench and
// the recording io, the controller from the Analysis, so t, io, an and controller must keep that
// order.
class MergePartitionBench {
 public:
  MergePartitionBench() {
    test::startProblem(t);
    t.wb.executive.runMode = run_mode::Demand;
    // EXPECT, since the ASSERT macros return from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(an.spool.create(t.dir.path() / "ABC.SPL").ok);
  }

  void matrix(const MatrixSetup& m) {
    test::addMatrix(t, m.name, m.shape.rows, m.shape.cols, m.values.empty() ? grid(m.shape) : m.values);
  }
  void integerScalar(const std::string& name, int32_t value) {
    const int16_t k = addScalar(t.wb, makeName(name));
    // The value lies in the pool at a position worked out from base B and the scalar's number,
    // while its type is kept in the scalar table; both have to be set.
    writePoolInteger(t.wb.store.pool, scalarPosition(t.wb.store.state.baseB, k), value);
    t.wb.scalars.typeOf(k) = operand_type::Integer;
  }

  // Translates the typed statement and, when it is accepted, executes it. False: refused.
  bool run(const std::string& line) {
    io.demandLines.push_back({line});
    // The first statement on a bench passes 0 and later ones 1. The counter moves on for a refused
    // statement too. A result other than 1 means there is nothing to execute.
    if (controller.run(started_++ == 0 ? 0 : 1) != 1) return false;
    t.wb.executive.wordPointer = 0;
    int16_t k = 1;
    // The return code is not looked at, so run() is also true for a statement that fails in
    // execution; such a failure shows in io.executionErrors.
    executeInstruction(an, k);
    return true;
  }

  int16_t slot(const std::string& name) const {
    return findMatrix(t.wb.store.directory, t.wb.store.state.matrixCount, makeName(name));
  }
  // The slot is passed on unchecked. A name that may be absent has to be tested for slot 0 first.
  const DirectoryRecord& record(const std::string& name) const { return t.wb.store.directory.record(slot(name)); }
  std::vector<double> values(const std::string& name) const {
    const DirectoryRecord& r = record(name);
    // Pool index 0 means no values in memory. A destination that got its name but no values
    // therefore compares equal to an empty list.
    if (r.poolIndex == 0) return {};
    const double* v = t.wb.store.pool.ptr(r.poolIndex);
    return std::vector<double>(v, v + r.size);
  }
  // The trailing blanks are kept, so expected names are written padded to eight characters, as "K"
  // with seven blanks.
  std::string nameArgument() const {
    return std::string(t.wb.problem.nameArgument.begin(), t.wb.problem.nameArgument.end());
  }

  test::TestBench t;
  test::RecordingIo io;
  Analysis an{t.wb, io};
  ExecutiveController controller{an};

 private:
  int started_ = 0;
};

// A translation message, or an execution message, with its name argument.
struct Message {
  bool execution = false;
  int n = 0;
  std::string name;
};
Message translation(int n, std::string name = "") { return {false, n, std::move(name)}; }
Message execution(int n, std::string name = "") { return {true, n, std::move(name)}; }

// One statement with its setup and outcome. An empty destination skips the checks of the written
// matrix; shape 0 x 0 with no expected values means it has a slot but was never filled. A message
// does not rule out changed values: a merge that runs out of source elements keeps those already
// written.
struct Case {
  std::string statement;
  std::vector<MatrixSetup> matrices;
  std::map<std::string, int32_t> scalars;
  std::string destination;  // the matrix the statement writes
  Shape shape;              // its shape afterwards
  std::vector<double> expected;
  std::optional<Message> message;
};

const Shape k4x5{4, 5}, k4x4{4, 4}, k2x2{2, 2};

// The grid turned upside down, as the row vector *:1 selects it: the first column of a 4 x 5 shape
// is 41, 31, 21, 11.
std::vector<double> reversedRows(Shape s) {
  std::vector<double> v;
  for (int j = 1; j <= s.cols; ++j)
    for (int i = s.rows; i >= 1; --i) v.push_back(10.0 * i + j);
  return v;
}

std::string repeated(const std::string& term, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? " " : "") + term;
  return s;
}

// countdown(3) is "3 2 1": single indexes, not a range, so the vector data grows with every term.
std::string countdown(int from) {
  std::string s;
  for (int i = from; i >= 1; --i) s += std::to_string(i) + (i > 1 ? " " : "");
  return s;
}

// The 4 x 4 grid after B = 1, 2, 3, 4 went into rows and columns 2 to 3. Element (i, j) is at 4 (j
// - 1) + i - 1, so (2, 3) is at 9.
std::vector<double> middleReplaced() {
  std::vector<double> v = grid(k4x4);
  // (2,2) (3,2) (2,3) (3,3)
  v[5] = 1;
  v[6] = 2;
  v[9] = 3;
  v[10] = 4;
  return v;
}

TEST(MergePartition, StatementsBuildTheirMatricesOrGiveTheirMessage) {
  // Holds 11, 21, 31, 41. A[2:3, 1] = A[1:2, 1] must give 11, 11, 21, 41; copying element by
  // element in place would read the 11 just written and give 11, 11, 11, 41.
  const std::vector<double> a41 = grid({4, 1});
  const Message invalidVector = translation(translation_message::InvalidVector);
  // A comma parts the row vector from the column vector and blanks part the terms of one. * is the
  // order, so A[*, *] of a 4 x 5 matrix is 45. A step follows the semicolon and its sign gives way
  // to the direction of the range: 5:1;2 selects 5, 3, 1 and 1:5;-2 selects 1, 3, 5. An index
  // repeated in a merge keeps the last value written. Nine times 1:* over 4000 rows asks for 36000
  // rows, more than the 32767 an int16_t holds, and is refused as an allocation error.
  const Case cases[] = {
      // partitions
      {"B = A[1:2, 1:3]", {{"A", k4x5}}, {}, "B", {2, 3}, {11, 21, 12, 22, 13, 23}, {}},
      {"B = A[*:1, 1:*]", {{"A", k4x5}}, {}, "B", k4x5, reversedRows(k4x5), {}},
      {"B = A[2 2 2, 1]", {{"A", k2x2}}, {}, "B", {3, 1}, {21, 21, 21}, {}},
      {"B = A[*, *]", {{"A", k4x5}}, {}, "B", {1, 1}, {45}, {}},
      {"B = A[5:1;2, 1]", {{"A", {5, 1}}}, {}, "B", {3, 1}, {51, 31, 11}, {}},
      {"B = A[1:5;-2, 1]", {{"A", {5, 1}}}, {}, "B", {3, 1}, {11, 31, 51}, {}},
      {"B = A[1:* 1:*, 2*]", {{"A", k2x2}}, {}, "B", {4, 2}, {12, 22, 12, 22, 12, 22, 12, 22}, {}},
      {"B = A[K:1;K, 1]", {{"A", {5, 1}}}, {{"K", 2}}, "B", {1, 1}, {21}, {}},
      {"B = A[" + countdown(70) + ", 1]", {{"A", {70, 1}}}, {}, "B", {70, 1}, reversedRows({70, 1}), {}},
      // merges
      {"A[2:3, 2:3] = B", {{"A", k4x4}, {"B", k2x2, {1, 2, 3, 4}}}, {}, "A", k4x4, middleReplaced(), {}},
      {"A[2 2 2, 1] = B", {{"A", k2x2}, {"B", {3, 1}, {1, 2, 3}}}, {}, "A", k2x2, {11, 3, 12, 22}, {}},
      {"A[1, *:1] = B[2, 1:*]", {{"A", {1, 3}}, {"B", {2, 3}}}, {}, "A", {1, 3}, {23, 22, 21}, {}},
      {"A[1:3, 1] = B", {{"A", k4x4}, {"B", {2, 1}, {1, 2}}}, {}, "A", k4x4,
       [] { auto v = grid(k4x4); v[0] = 1, v[1] = 2; return v; }(),
       execution(execution_message::InvalidIndex, "RBS     ")},
      {"A[1, 1:3] = B", {{"A", k4x4}, {"B", {1, 2}, {1, 2}}}, {}, "A", k4x4,
       [] { auto v = grid(k4x4); v[0] = 1, v[4] = 2; return v; }(),
       execution(execution_message::InvalidIndex, "CBS     ")},
      // the source is the destination: the selected values are taken before any is written
      {"A[2:3, 1] = A[1:2, 1]", {{"A", {4, 1}}}, {}, "A", {4, 1}, {a41[0], a41[0], a41[1], a41[3]}, {}},
      {"A = A[*:1, 1:*]", {{"A", k4x5}}, {}, "A", k4x5, reversedRows(k4x5), {}},
      // execution refusals
      {"A[K, 1] = B", {{"A", {5, 5}}, {"B", {1, 1}}}, {{"K", 7}}, "A", {5, 5}, grid({5, 5}),
       execution(execution_message::VariableBeyondOrder, "K       ")},
      {"B = A[1:4;K, 1]", {{"A", k4x5}}, {{"K", 0}}, "B", {0, 0}, {},
       execution(execution_message::VariableBeyondOrder, "K       ")},
      {"B = A[5, 1]", {{"A", k4x5}}, {}, "B", {0, 0}, {}, execution(execution_message::BeyondOrder, "A       ")},
      {"A[1:2, 6] = B", {{"A", k4x5}, {"B", k2x2}}, {}, "A", k4x5, grid(k4x5),
       execution(execution_message::BeyondOrder, "A       ")},
      {"B = A[" + repeated("1:*", 50) + ", 1]", {{"A", {100, 1}}}, {}, "B", {0, 0}, {},
       execution(execution_message::Allocation)},
      {"B = A[" + repeated("1:*", 9) + ", 1]", {{"A", {4000, 1}}}, {}, "B", {0, 0}, {},
       execution(execution_message::Allocation)},
      // translation refusals
      {"B = A[1:2, 1, 2]", {{"A", k4x5}}, {}, "B", {0, 0}, {}, translation(translation_message::VectorCommas)},
      {"B = A[1:2 1:2]", {{"A", k4x5}}, {}, "B", {0, 0}, {}, translation(translation_message::VectorCommas)},
      {"B = A[1:2, 1", {{"A", k4x5}}, {}, "B", {0, 0}, {}, translation(translation_message::NoClosingBracket)},
      {"A[1, 1 = B", {{"A", k4x5}, {"B", k2x2}}, {}, "A", k4x5, grid(k4x5),
       translation(translation_message::NoClosingBracket)},
      {"B = A[1:2, 1:2] + C", {{"A", k4x5}, {"C", k2x2}}, {}, "B", {0, 0}, {}, invalidVector},
      {"B = A[1:2, 1:2]'", {{"A", k4x5}}, {}, "B", {0, 0}, {}, invalidVector},
      {"A[1, 1]X = B", {{"A", k4x5}, {"B", k2x2}}, {}, "A", k4x5, grid(k4x5), invalidVector},
      {"B = A[, 1]", {{"A", k4x5}}, {}, "B", {0, 0}, {}, invalidVector},
      {"B = A[1:, 1]", {{"A", k4x5}}, {}, "B", {0, 0}, {}, invalidVector},
      {"B = A[0, 1]", {{"A", k4x5}}, {}, "B", {0, 0}, {}, invalidVector},
      {"B = A[1:3;0, 1]", {{"A", k4x5}}, {}, "B", {0, 0}, {}, invalidVector},
      {"B = A[1;2, 1]", {{"A", k4x5}}, {}, "B", {0, 0}, {}, invalidVector},
      {"B = A[1:2:3, 1]", {{"A", k4x5}}, {}, "B", {0, 0}, {}, invalidVector},
      {"B = A[-K:3, 1]", {{"A", k4x5}}, {{"K", 1}}, "B", {0, 0}, {}, invalidVector},
      {"B = A[1:-K, 1]", {{"A", k4x5}}, {{"K", 1}}, "B", {0, 0}, {}, invalidVector},
      {"B = A[1:3;*, 1]", {{"A", k4x5}}, {}, "B", {0, 0}, {}, invalidVector},
      {"B = A[40000, 1]", {{"A", k4x5}}, {}, "B", {0, 0}, {}, translation(translation_message::IllegalInteger)},
      {"B = A[Q, 1]", {{"A", k4x5}}, {}, "B", {0, 0}, {}, translation(translation_message::NotPredefined, "Q       ")},
      {"B = A[LONGNAMEXY, 1]", {{"A", k4x5}}, {}, "B", {0, 0}, {}, translation(translation_message::NameTooLong)},
      {"B = NOPE[1, 1]", {{"A", k4x5}}, {}, "", {0, 0}, {},
       translation(translation_message::NotPredefined, "NOPE    ")},
      {"B = [1, 1]", {{"A", k4x5}}, {}, "", {0, 0}, {}, translation(translation_message::NameTooLong)},
      {"LONGNAMEXY = A[1, 1]", {{"A", k4x5}}, {}, "", {0, 0}, {}, translation(translation_message::NameTooLong)},
      {"9B = A[1, 1]", {{"A", k4x5}}, {}, "", {0, 0}, {}, translation(translation_message::NotPredefined, "9B      ")},
      {"K = A[1, 1]", {{"A", k4x5}}, {{"K", 1}}, "", {0, 0}, {},
       translation(translation_message::MatrixNameIsVariable, "K       ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    // A new bench for each row, so that no matrix, spool record or recorded error is carried over
    // from the row before.
    MergePartitionBench b;
    for (const MatrixSetup& m : c.matrices) b.matrix(m);
    for (const auto& [name, value] : c.scalars) b.integerScalar(name, value);
    // Copies taken before the statement runs, to compare the matrices it must leave alone.
    std::map<std::string, std::vector<double>> before;
    for (const MatrixSetup& m : c.matrices) before[m.name] = b.values(m.name);

    const bool translated = b.run(c.statement);
    const bool translationMessage = c.message && !c.message->execution;
    // Only a translation message makes run() false; a row with an execution message must still
    // have been translated.
    EXPECT_EQ(translated, !translationMessage);
    if (!c.message) {
      EXPECT_TRUE(b.io.executionErrors.empty());
    } else if (translationMessage) {
      // ASSERT, because the next lines index the first error. More than one message for a
      // statement is a failure as well.
      ASSERT_EQ(b.io.translationErrors.size(), 1u);
      EXPECT_EQ(b.io.translationErrors[0].n, c.message->n);
      EXPECT_EQ(b.io.translationErrors[0].name, c.message->name);
    } else {
      ASSERT_EQ(b.io.executionErrors.size(), 1u);
      EXPECT_EQ(b.io.executionErrors[0].n, c.message->n);
      // For execution messages an empty name means the name argument is not compared; translation
      // messages compare it even when empty.
      if (!c.message->name.empty()) {
        EXPECT_EQ(b.nameArgument(), c.message->name);
      }
    }
    if (!c.destination.empty()) {
      // Checked before record() is called, which would otherwise look up slot 0.
      ASSERT_NE(b.slot(c.destination), 0);
      const DirectoryRecord& r = b.record(c.destination);
      EXPECT_EQ(r.rows, c.shape.rows);
      EXPECT_EQ(r.cols, c.shape.cols);
      EXPECT_EQ(b.values(c.destination), c.expected);
    }
    // Nothing outside the destination changes.
    for (const MatrixSetup& m : c.matrices) {
      if (m.name != c.destination) {
        EXPECT_EQ(b.values(m.name), before[m.name]) << m.name;
      }
    }
  }
}

TEST(MergePartition, VectorDataGoesToTheSpoolFileAfterTheCommandLines) {
  MergePartitionBench b;
  b.t.wb.executive.spoolLineCount = 3;  // records 1..3 hold command lines
  b.matrix({"A", k4x5});
  b.matrix({"B", {2, 3}});
  b.integerScalar("K", 2);
  // Set by hand so that the change to FileOutdated after the merge can be seen.
  b.t.wb.store.directory.record(b.slot("A")).fileState = file_state::OnFile;
  ASSERT_TRUE(b.run("A[K, 1:*] = B[2 1, *:1;-1]"));
  const int16_t first = 4;
  // The instruction carries only the number of the spool record; the vectors themselves are in
  // that record. With three command lines the first free one is 4.
  EXPECT_EQ(std::vector<int16_t>(b.an.current.words.begin(), b.an.current.words.begin() + b.an.current.wordCount),
            (std::vector<int16_t>{op::Load, matrixCode(b.slot("B")), op::MergePartition, matrixCode(b.slot("A")), first}));
  const std::optional<SpoolWords> record = b.an.spool.readWords(first);
  ASSERT_TRUE(record);
  // In this data a plain index stands as itself and a negated first index opens a range, followed
  // by its last index and step. A 0 announces a special operand: 1 after it is the order, 2001 the
  // scalar K, and another 0 ends the vector. So 1:* is -1, then 0 1 for the order, then step 1;
  // *:1;-1 is 0 -1, then 1, then step -1.
  const std::vector<int16_t> expected{mp_kind::Both,
                                      0, 2001, 0, 0,        // left rows: K
                                      -1, 0, 1, 1, 0, 0,    // left columns: 1 to the order, step 1
                                      2, 1, 0, 0,           // right rows: 2 and 1
                                      0, -1, 1, -1, 0, 0};  // right columns: the order down to 1
  // Only the leading words are compared; what follows them in the record is not checked.
  EXPECT_EQ(std::vector<int16_t>(record->begin(), record->begin() + static_cast<ptrdiff_t>(expected.size())), expected);
  EXPECT_EQ(b.t.wb.executive.nextSpoolRecord, first + 1);
  // A(2, j) := B(2, 3), B(2, 2), B(2, 1) for j = 1..3; then the right column list has ended.
  ASSERT_EQ(b.io.executionErrors.size(), 1u);
  EXPECT_EQ(b.io.executionErrors[0].n, execution_message::InvalidIndex);
  EXPECT_EQ(b.nameArgument(), "CBS     ");
  std::vector<double> a = grid(k4x5);
  // Row 2 of a matrix with four rows is at 1, 5 and 9 for columns 1 to 3. Columns 4 and 5 keep
  // their grid values 24 and 25.
  a[1] = 23;
  a[5] = 22;
  a[9] = 21;
  EXPECT_EQ(b.values("A"), a);
  EXPECT_EQ(b.record("A").fileState, file_state::FileOutdated);  // its file is out of date now

  // The next statement's data follows in the next record.
  ASSERT_TRUE(b.run("C = A[2, 1:3]"));
  // Word numbers start at 1: the fifth word is the record number, here 5. The partition also reads
  // the values the merge has just left in A.
  EXPECT_EQ(b.an.current.word(5), first + 1);
  EXPECT_EQ(b.values("C"), (std::vector<double>{23, 22, 21}));
  EXPECT_EQ(b.record("C").usedTerms, 3);
  EXPECT_EQ(b.record("C").form, matrix_form::Rectangular);
}

// The spool file refuses the vector data (a full disk): the statement is refused with the file
// and the reason, not as a vector that is not valid.
TEST(MergePartition, VectorDataTheDiskRefusesIsTheSpoolFilesFailure) {
  MergePartitionBench b;
  // The constructor has already made this file, so it must go before the link can take its name.
  // /dev/full can be opened, but each write to it fails for lack of space; creating the spool file
  // therefore succeeds and the failure comes only with the vector data.
  std::filesystem::remove(b.t.dir.path() / "ABC.SPL");
  std::filesystem::create_symlink("/dev/full", b.t.dir.path() / "ABC.SPL");
  ASSERT_TRUE(b.an.spool.create(b.t.dir.path() / "ABC.SPL").ok);
  b.matrix({"B", {2, 3}});
  EXPECT_FALSE(b.run("C = B[1, 1:2]"));
  EXPECT_EQ(b.io.fileFailures, (std::vector<std::string>{"Cannot write ABC.SPL: No space left on device"}));
  EXPECT_TRUE(b.io.translationErrors.empty());
}

// Vector data that translation never writes: each is refused with its phase I message, and the
// destination is left without values.
TEST(MergePartition, DamagedVectorDataGivesPhaseOneMessages) {
  constexpr int premature = execution_message::PrematureVector;
  constexpr int invalid = execution_message::InvalidVector;
  const struct {
    std::vector<int16_t> data;  // record 1
    int message;
  } cases[] = {
      {{mp_kind::Partition, -1, 0, 0}, premature},            // a range's last: marker and the end code
      {{mp_kind::Partition, -1, 2, 0, 0}, premature},         // its step: marker and the end code
      {{mp_kind::Partition, -1, -2, 1, 0, 0}, invalid},     // a negative last
      {{mp_kind::Partition, 0, 2099, 0, 0}, invalid},       // no such variable
      {{mp_kind::Partition, 0, -1, -1, 1, 0, 0}, invalid},  // a range from the order to a negative last
      {{9, 1, 0, 0, 1, 0, 0}, invalid},                     // no such kind
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    MergePartitionBench b;
    b.matrix({"A", k2x2});
    // Translation is bypassed here, so the destination's slot has to be added by hand.
    const int16_t destination = addMatrixSlot(b.t.wb, makeName("B"));
    SpoolWords record{};
    // The record is zeroed first, so data that breaks off is followed by zeros, not by leftover
    // words.
    std::copy(c.data.begin(), c.data.end(), record.begin());
    ASSERT_TRUE(b.an.spool.writeWords(1, record).ok);
    for (const int16_t w : {op::Load, matrixCode(b.slot("A")), op::MergePartition, matrixCode(destination), int16_t{1}})
      b.an.current.append(w);
    // This line number must come back as the second field of the recorded error.
    b.an.current.firstLine = 4;
    int16_t k = 1;
    executeInstruction(b.an, k);
    ASSERT_EQ(b.io.executionErrors.size(), 1u);
    EXPECT_EQ(b.io.executionErrors[0], (test::RecordedError{c.message, 4, 0, "", ""}));
    // The destination still has size 0: the data was refused before any block was given to it.
    EXPECT_EQ(b.record("B").size, 0);
    EXPECT_EQ(b.values("A"), grid(k2x2));
  }
}

}  // namespace
}  // namespace zv
