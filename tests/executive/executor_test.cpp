// The executor on hand-built instructions: stores, results in temporaries, the pool under
// pressure, keywords and their loop codes, errors.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "executive/analysis_steps.h"
#include "executive/executor.h"
#include "executive/instruction_set.h"
#include "executive/messages.h"
#include "executive/pool_scalars.h"
#include "executor_fixture.h"
#include "executive/symbol_tables.h"
#include "store/matrix_directory.h"
#include "store/matrix_file.h"

namespace zv {
namespace {

// Adds to the fixture a way to push a matrix out of memory and a short form of the recorded
// errors. The recording double keeps its lists over several runs within one test, so expected
// errors, outputs and pauses add up unless the test clears them.
class Executor : public test::ExecutorFixture {
 protected:
  // Writes the matrix to its file and drops it from memory.
  void onFileOnly(int16_t code) {
    MatrixSlot& m = t.wb.store.directory.slot(slotOf(code));
    // The file must be written while the pool index still points at the values. A failed assertion
    // returns from this helper only, and the test itself goes on.
    ASSERT_TRUE(writeMatrixFile(t.wb, m.name, m.record, t.wb.store.pool.ptr(m.record.poolIndex), m.record.rows,
                                m.record.cols));
    m.record.poolIndex = 0;
  }
  std::vector<int> errors() const {
    std::vector<int> n;
    for (const auto& e : io.executionErrors) n.push_back(e.n);
    return n;
  }
};

// After the store both matrices hold 5, 6, 7, 8, but in separate blocks. Writing 99 into B
// afterwards shows that A does not follow. Both pins must be back at 0, because a block left
// pinned would limit what later allocations can free.
TEST_F(Executor, StoreOfAUserMatrixGivesTheDestinationItsOwnCopy) {
  const int16_t a = matrix("A", 2, 2, {1, 2, 3, 4});
  const int16_t b = matrix("B", 2, 2, {5, 6, 7, 8});
  t.wb.store.state.dateStamp = 122326;
  EXPECT_EQ(run("B = A"), loop_code::InstructionEnded);
  EXPECT_TRUE(io.executionErrors.empty());
  EXPECT_NE(record(a).poolIndex, record(b).poolIndex);
  t.wb.store.pool.at(record(b).poolIndex) = 99.0;
  EXPECT_EQ(values(a), (std::vector<double>{5, 6, 7, 8}));
  EXPECT_EQ(record(a).dateStamp, 122326);
  EXPECT_EQ(record(a).pinned, 0);
  EXPECT_EQ(record(b).pinned, 0);

  // Source and destination are the same slot here, so making room for the destination must not
  // lose the values about to be copied.
  EXPECT_EQ(run("A = A"), loop_code::InstructionEnded);
  EXPECT_EQ(values(a), (std::vector<double>{5, 6, 7, 8}));
}

// With the high water mark at capacity, space for the copy has to come from blocks already in use.
// The old block of A may serve, but the block of B may not, since it is still being read.
TEST_F(Executor, StoreWithAFullPoolNeverSharesTheSourceBlock) {
  const int16_t a = matrix("A", 2, 2, {1, 2, 3, 4});
  const int16_t b = matrix("B", 2, 2, {5, 6, 7, 8});
  t.wb.store.state.highWater = t.wb.store.state.capacity;  // every allocation reuses or compacts
  EXPECT_EQ(run("B = A"), loop_code::InstructionEnded);
  EXPECT_TRUE(io.executionErrors.empty());
  ASSERT_NE(record(a).poolIndex, 0);
  EXPECT_NE(record(a).poolIndex, record(b).poolIndex);
  t.wb.store.pool.at(record(b).poolIndex) = 99.0;
  EXPECT_EQ(values(a), (std::vector<double>{5, 6, 7, 8}));
}

TEST_F(Executor, StoreWithoutStorageLeavesTheDestinationAsItWas) {
  // B takes more than half the pool: while it is pinned as the source there is no room for a copy.
  const int16_t a = matrix("A", 2, 2, {1, 2, 3, 4});
  const int16_t b = matrix("B", 50, 60, std::vector<double>(3000, 1.5));
  // The record is copied by value before the run, so the comparison below sees any change to the
  // shape or the stamp after the refused store.
  const DirectoryRecord before = record(a);
  EXPECT_EQ(run("B = A"), loop_code::InstructionEnded);
  EXPECT_EQ(errors(), (std::vector<int>{execution_message::Allocation}));
  EXPECT_EQ(record(a).rows, before.rows);
  EXPECT_EQ(record(a).cols, before.cols);
  EXPECT_EQ(record(a).size, before.size);
  EXPECT_EQ(record(a).dateStamp, before.dateStamp);
  if (record(a).poolIndex == 0) {  // written to its file to make room: its values come back from there
    ASSERT_EQ(run("A = A"), loop_code::InstructionEnded);
  }
  EXPECT_EQ(values(a), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(record(b).pinned, 0);
}

// A plus its transpose is [2 5; 5 8], which is symmetric. The destination takes the block of the
// temporary instead of a copy, so the pool index of the temporary ends at 0, while S also receives
// the form, the size and the count of used terms.
TEST_F(Executor, StoreOfATemporaryTakesItsValuesOverWithTheirForm) {
  matrix("A", 2, 2, {1, 3, 2, 4});
  const int16_t s = newMatrix("S");
  const int16_t temp = matrixCode(kFirstScratchSlot);
  EXPECT_EQ(run("A A ' + = S"), loop_code::InstructionEnded);
  EXPECT_EQ(values(s), (std::vector<double>{2, 5, 5, 8}));
  EXPECT_EQ(record(temp).poolIndex, 0);
  EXPECT_EQ(record(s).form, matrix_form::Symmetric);
  EXPECT_EQ(record(s).usedTerms, 4);
  EXPECT_EQ(record(s).rows, 2);
  // The temporary itself was whole before it was handed over.
  EXPECT_EQ(record(temp).form, matrix_form::Symmetric);
}

// The sum is 2 by 3 and the product 2 by 2. If the result's shape were written into the slot
// before the operand's shape had been read, the product would use wrong dimensions. The first
// element is 2*1 + 6*2 + 10*3 = 44.
TEST_F(Executor, TemporaryOperandSharingTheResultSlotKeepsItsShape) {
  // (A + B) * C: the sum at stack position 1 is the left operand of a product made at position 1.
  matrix("A", 2, 3, {1, 2, 3, 4, 5, 6});
  matrix("B", 2, 3, {1, 2, 3, 4, 5, 6});
  matrix("C", 3, 2, {1, 2, 3, 4, 5, 6});
  const int16_t r = newMatrix("R");
  EXPECT_EQ(run("A B + C * = R"), loop_code::InstructionEnded);
  EXPECT_TRUE(io.executionErrors.empty());
  EXPECT_EQ(record(r).rows, 2);
  EXPECT_EQ(record(r).cols, 2);
  EXPECT_EQ(values(r), (std::vector<double>{44, 56, 98, 128}));
}

// P takes no part in the sum and only fills pool space. B is in memory and A on file, so loading A
// with the mark at capacity forces blocks to move. The sum is right only if B is read through its
// updated pool index, not through an address taken earlier.
TEST_F(Executor, CompactionMovingAPinnedOperandMovesItsSlot) {
  matrix("P", 1, 1, {7});
  const int16_t b = matrix("B", 2, 2, {10, 20, 30, 40});
  const int16_t a = matrix("A", 2, 2, {1, 2, 3, 4});
  onFileOnly(a);
  t.wb.store.state.highWater = t.wb.store.state.capacity;
  const int32_t before = record(b).poolIndex;
  const int16_t r = newMatrix("R");
  EXPECT_EQ(run("A B + = R"), loop_code::InstructionEnded);
  EXPECT_TRUE(io.executionErrors.empty());
  EXPECT_NE(record(b).poolIndex, before);  // loading A compacted the pool under B
  EXPECT_EQ(values(r), (std::vector<double>{11, 22, 33, 44}));
}

// A file cut to 30 characters and a matrix never given values end in the same error. Each stops
// its own instruction before the store, so X keeps type 0. The damaged file must stay as it was,
// and no slot may remain pinned after the early exit.
TEST_F(Executor, DamagedFileOrUndefinedOperandEndsOnlyTheInstruction) {
  const int16_t a = matrix("A", 2, 2, {1, 2, 3, 4});
  onFileOnly(a);
  const std::string file = ".A.ABC.work";
  ASSERT_TRUE(t.dir.exists(file));
  const std::string damaged = t.dir.read(file).substr(0, 30);
  t.dir.write(file, damaged);
  newMatrix("U");
  EXPECT_EQ(run("A 1 + = X"), loop_code::InstructionEnded);
  EXPECT_EQ(run("U 1 + = X"), loop_code::InstructionEnded);
  EXPECT_EQ(errors(), (std::vector<int>{execution_message::Allocation, execution_message::Allocation}));
  EXPECT_EQ(t.dir.read(file), damaged);
  EXPECT_EQ(scalarValue("X").type, 0);  // nothing was stored
  for (const MatrixSlot& m : t.wb.store.directory.slots) EXPECT_EQ(m.record.pinned, 0);
}

TEST_F(Executor, TwentySixthStackEntryIsErrorThree) {
  std::string postfix;
  // The stack holds 25 entries, so the last of these 26 loads is the one refused.
  for (int i = 0; i < 26; ++i) postfix += "1 ";
  EXPECT_EQ(run(postfix), loop_code::InstructionEnded);
  EXPECT_EQ(errors(), (std::vector<int>{execution_message::StackExceeded}));
}

TEST_F(Executor, ScalarStoreAndPrintInBothTypes) {
  int16_t k = 1;
  std::vector<int16_t> w = words("2 = X");
  // The PRINT words are appended by hand because the postfix notation has no keywords. Both parts
  // then form one instruction, and PRINT sees the value stored just before it.
  w.insert(w.end(), {keywordWord(kw::Print), scalar("X")});
  EXPECT_EQ(run(w, k), loop_code::InstructionEnded);
  EXPECT_EQ(scalarValue("X").type, operand_type::Integer);
  w = words("2.0 = Y");
  w.insert(w.end(), {keywordWord(kw::Print), scalar("Y")});
  EXPECT_EQ(run(w, k), loop_code::InstructionEnded);
  EXPECT_EQ(io.output, (std::vector<std::string>{"X        =            2", "Y        =   2.000000E+00"}));
  EXPECT_EQ(io.pauses, (std::vector<int>{1, 1}));
}

// DEFINE takes the matrix code, then rows, then columns. A matrix of 0 by 5 has no elements but
// still gets a nonzero pool index, so it counts as defined and PRINT accepts it. Neither matrix
// produces a line, since rows of zeros are left out.
TEST_F(Executor, DefineMakesZerosAndPrintListsNoZeroRows) {
  const int16_t z = newMatrix("Z");
  const int16_t w = newMatrix("W");
  int16_t k = 1;
  EXPECT_EQ(run({keywordWord(kw::Define), z, 0, 5, keywordWord(kw::Print), z}, k), loop_code::InstructionEnded);
  EXPECT_EQ(run({keywordWord(kw::Define), w, 3, 4, keywordWord(kw::Print), w}, k), loop_code::InstructionEnded);
  EXPECT_TRUE(io.executionErrors.empty());
  EXPECT_TRUE(io.output.empty());
  EXPECT_EQ(record(z).cols, 5);
  EXPECT_NE(record(z).poolIndex, 0);
  EXPECT_EQ(values(w), std::vector<double>(12, 0.0));
  EXPECT_EQ(record(w).size, 12);
}

TEST_F(Executor, StoresOfTheOtherKindAndDefinesBeyondThePoolAreRefused) {
  const int16_t a = matrix("A", 2, 2, {1, 2, 3, 4});
  const int16_t z = newMatrix("Z");
  int16_t k = 1;
  EXPECT_EQ(run("A = X"), loop_code::InstructionEnded);  // a matrix into a scalar variable
  EXPECT_EQ(run("2 = A"), loop_code::InstructionEnded);  // a scalar into a matrix
  // 256 x 256 is 65536 elements, not 0: more than the pool holds.
  EXPECT_EQ(run({keywordWord(kw::Define), z, 256, 256}, k), loop_code::InstructionEnded);
  EXPECT_EQ(errors(), (std::vector<int>{execution_message::Incompatible, execution_message::Incompatible,
                                        execution_message::Allocation}));
  EXPECT_EQ(values(a), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(scalarValue("X").type, 0);
  // A refused DEFINE must leave the record empty. If the size were entered first, later
  // instructions would find a matrix with a shape and no values.
  EXPECT_EQ(record(z), DirectoryRecord{});
}

// Elements are stored by columns, so (2, 9) is at (9 - 1) * 3 + 1 = 25. Rows 1 and 3 are zero and
// get no title. In row 2 the first block covers columns 1 to 6. The next starts at 9, the next
// nonzero element, not at 7. A full line has 6 + 6 * 12 + 1 = 79 characters.
TEST_F(Executor, PrintOfAMatrixListsBlocksFromNonzeroElements) {
  std::vector<double> v(3 * 14, 0.0);
  v[(1 - 1) * 3 + 1] = 1.0;   // (2, 1)
  v[(9 - 1) * 3 + 1] = -2.5;  // (2, 9)
  const int16_t l = matrix("L", 3, 14, v);
  int16_t k = 1;
  EXPECT_EQ(run({keywordWord(kw::Print), l}, k), loop_code::InstructionEnded);
  ASSERT_EQ(io.output.size(), 3u);
  EXPECT_EQ(io.output[0], "L        --- ROW :     2");
  EXPECT_EQ(io.output[1], "     1  1.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00 ");
  EXPECT_EQ(io.output[2].substr(0, 18), "     9 -2.5000E+00");
  EXPECT_EQ(io.output[2].size(), 79u);
}

// Each of the five rows gives a title and one block, ten lines in all. After nine the listing
// waits for a key, and the refusal drops only the tenth line. The second PRINT of the same
// instruction still runs, which brings the output back to ten lines.
TEST_F(Executor, FullListingWindowWaitsAndAltXEndsOnlyTheListing) {
  const int16_t l = matrix("L", 5, 1, {1, 2, 3, 4, 5});  // ten lines
  const int16_t x = scalar("X");
  run("3 = X");
  io.keyAnswers = {false};
  int16_t k = 1;
  EXPECT_EQ(run({keywordWord(kw::Print), l, keywordWord(kw::Print), x}, k), loop_code::InstructionEnded);
  EXPECT_EQ(io.keyWaits, (std::vector<int>{0}));
  ASSERT_EQ(io.output.size(), 10u);  // nine listing lines, then the scalar
  EXPECT_EQ(io.output.back(), "X        =            3");
}

TEST_F(Executor, ArithmeticIfJumpsBySignAndRefusesLargerMatrices) {
  matrix("A", 1, 1, {-0.5});
  matrix("Q", 2, 2, {1, 2, 3, 4});
  // Entering the constant under a name lets the postfix strings load a NaN, for which the notation
  // has no literal.
  codes_["NAN"] = realConstant(std::numeric_limits<double>::quiet_NaN());
  constexpr int condition = execution_message::IfCondition;
  const struct {
    const char* condition;
    int loopCode;
    int16_t target;
    int error;
  } cases[] = {
      {"A", loop_code::Jump, 10, 0},         {"0", loop_code::Jump, 20, 0},
      {"3", loop_code::Jump, 30, 0},         {"-2", loop_code::Jump, 10, 0},
      {"0.0", loop_code::Jump, 20, 0},       {"A A *", loop_code::Jump, 30, 0},
      {"Q", loop_code::InstructionEnded, 5, condition}, {"NAN", loop_code::InstructionEnded, 5, condition},
      // the condition computed from two scalars, as a loop's IF has it
      {"2 3 -", loop_code::Jump, 10, 0},     {"2.5 2.5 -", loop_code::Jump, 20, 0},
      {"3 2 -", loop_code::Jump, 30, 0},     {"NAN 1 +", loop_code::InstructionEnded, 5, condition},
      {"1 0 /", loop_code::InstructionEnded, 5, execution_message::Incompatible},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.condition);
    io.executionErrors.clear();
    std::vector<int16_t> w = words(c.condition);
    // The three targets stand for negative, zero and positive, in that order. The 1 by 1 matrix
    // holding -0.5 goes to 10, and its square, 0.25, goes to 30.
    w.insert(w.end(), {keywordWord(kw::If), 10, 20, 30});
    int16_t k = 5;
    EXPECT_EQ(run(w, k), c.loopCode);
    EXPECT_EQ(k, c.target);
    // A failed condition must report once. For "1 0 /" the division reports its error, and the IF
    // must not add one for the missing value. The instruction number then stays at 5.
    EXPECT_EQ(io.executionErrors.size(), c.error == 0 ? 0u : 1u);
    if (c.error != 0 && !io.executionErrors.empty()) {
      EXPECT_EQ(io.executionErrors[0].n, c.error);
    }
  }
}

// The first pause gets the default answer and the run goes on. The second is refused, which
// returns Aborted instead of an ordinary end, so the whole analysis stops and not just this
// instruction. The number is printed before the wait in both cases.
TEST_F(Executor, PauseShowsItsNumberAndAltXEndsTheAnalysis) {
  int16_t k = 1;
  EXPECT_EQ(run({keywordWord(kw::Pause), -1}, k), loop_code::InstructionEnded);
  io.keyAnswers = {false};
  EXPECT_EQ(run({keywordWord(kw::Pause), 42}, k), loop_code::Aborted);
  EXPECT_EQ(io.output, (std::vector<std::string>{"PAUSE     -1", "PAUSE     42"}));
  EXPECT_EQ(io.keyWaits, (std::vector<int>{0, 0}));
}

TEST_F(Executor, StepWaitsBeforeEveryInstructionButTheFirst) {
  // The echo takes its text from the spool by line number, so both lines must be there before an
  // instruction runs. The fixture sets the line numbers of an instruction to k.
  ASSERT_TRUE(an.spool.create(t.dir.path() / "ABC.SPL").ok);
  an.spool.writeLine(1, "X = 1");
  an.spool.writeLine(2, "Y = 2");
  t.wb.executive.runMode = run_mode::Step;
  t.wb.executive.echoChoice = echo_choice::Yes;
  t.wb.store.state.stepFlag = 0;
  int16_t k = 1;
  EXPECT_EQ(run(words("1 = X"), k), loop_code::InstructionEnded);
  EXPECT_TRUE(io.keyWaits.empty());
  k = 2;
  EXPECT_EQ(run(words("2 = Y"), k), loop_code::InstructionEnded);
  EXPECT_EQ(io.keyWaits, (std::vector<int>{13}));
  // Both instructions are echoed, though only the second one waited. The text is padded to 79
  // characters.
  ASSERT_EQ(io.echoed.size(), 2u);
  EXPECT_EQ(io.echoed[1].substr(0, 5), "Y = 2");
  EXPECT_EQ(io.echoed[1].size(), 79u);
  io.keyAnswers = {false};
  EXPECT_EQ(run(words("3 = Y"), k), loop_code::Aborted);
  // The wait comes before the first word is executed, so the refused instruction has not stored
  // its 3.
  EXPECT_EQ(scalarValue("Y").integer, 2);
}

// The executor returns at a keyword that needs a module and leaves the word pointer after the
// words it has used. Calling it again without resetting the pointer continues with the rest:
// DISPLAY and its operand take two words, then WRITE is found, then the end. The module screen is
// prepared for DISPLAY but not for WRITE.
TEST_F(Executor, KeywordsHandTheirModulesToTheLoopAndResume) {
  const int16_t a = matrix("A", 2, 2, {1, 2, 3, 4});
  int16_t k = 1;
  EXPECT_EQ(run({keywordWord(kw::Display), a, keywordWord(kw::Write), a}, k), loop_code::Display);
  EXPECT_EQ(t.wb.executive.wordPointer, 2);
  EXPECT_EQ(io.moduleScreens, 1);
  EXPECT_EQ(executeInstruction(an, k), loop_code::Write);
  EXPECT_EQ(io.moduleScreens, 1);
  EXPECT_EQ(executeInstruction(an, k), loop_code::InstructionEnded);

  EXPECT_EQ(run({keywordWord(kw::Goto), 7}, k), loop_code::Jump);
  EXPECT_EQ(k, 7);
  EXPECT_EQ(run({keywordWord(kw::Stop)}, k), loop_code::Stop);
  EXPECT_EQ(run({keywordWord(kw::End), keywordWord(kw::Continue)}, k), loop_code::InstructionEnded);

  // A method call goes to the loop with the pointer on the method word, then the words after it.
  newMatrix("B");
  EXPECT_EQ(run("A [202] = B"), loop_code::Method);
  // Three words are used: the load, its operand and the method word. No method is run here, so A
  // is still on the stack when the second call reaches the store, and B receives its values.
  EXPECT_EQ(t.wb.executive.wordPointer, 3);
  EXPECT_EQ(executeInstruction(an, k), loop_code::InstructionEnded);
  EXPECT_EQ(values(codes_["B"]), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_TRUE(io.executionErrors.empty());
}

// GET and EditNew are the means of giving a matrix its values, so a missing size is no error for
// them. DISPLAY needs existing values and refuses the same matrix.
TEST_F(Executor, GetAndEditOfAMatrixWithoutSizeGoStraightToTheirModules) {
  const int16_t n = newMatrix("N");
  int16_t k = 1;
  EXPECT_EQ(run({keywordWord(kw::Get), n}, k), loop_code::Get);
  EXPECT_EQ(run({keywordWord(kw::EditNew), n}, k), loop_code::EditNew);
  EXPECT_EQ(t.row(24), "");  // no "undefined" message
  EXPECT_TRUE(io.executionErrors.empty());
  EXPECT_EQ(run({keywordWord(kw::Display), n}, k), loop_code::InstructionEnded);
  EXPECT_EQ(errors(), (std::vector<int>{execution_message::Allocation}));

  // In a loop, EDIT of the matrix the user has filled since edits it as it is.
  const int16_t a = matrix("A", 2, 2, {1, 2, 3, 4});
  onFileOnly(a);
  EXPECT_EQ(run({keywordWord(kw::EditNew), a}, k), loop_code::Edit);
  // The returned code changes from EditNew to Edit once there are values, and these must have been
  // read back from the file before the module is entered.
  EXPECT_NE(record(a).poolIndex, 0);
}

TEST_F(Executor, DateAndTimeShowFourDigitYearAndHundredths) {
  t.console.setClock({2026, 12, 3, 9, 5, 7, 4});
  int16_t k = 1;
  EXPECT_EQ(run({keywordWord(kw::Date), keywordWord(kw::Time)}, k), loop_code::InstructionEnded);
  ASSERT_EQ(io.output.size(), 2u);
  EXPECT_EQ(io.output[0], "DATE : 12/03/2026");
  // The comparison ends at the third colon and leaves the hundredths unchecked.
  EXPECT_EQ(io.output[1].substr(0, 16), "TIME : 09:05:07:");
  EXPECT_EQ(io.pauses, (std::vector<int>{1, 1}));
}

// A nonzero capture position switches the trace on. The first record shows the instruction number,
// the count of 4 words and the first and last source line, both 12 because the fixture sets them
// to k. The second lists the words, starting with the load and the code of the first constant.
TEST_F(Executor, TraceGoesToTheLogWhileCaptureIsOn) {
  t.wb.store.state.captureBufferPosition = 1;
  int16_t k = 12;
  run({op::Load, integerConstant(1), op::Store, scalar("X")}, k);
  ASSERT_EQ(io.log.size(), 2u);
  EXPECT_EQ(io.log[0].substr(0, 35), "EXEEXE: I= 12 #I=  4 LINES=  12  12");
  EXPECT_EQ(io.log[1].substr(0, 12), "     7  1001");
}

TEST_F(Executor, MergePartitionWithoutItsVectorDataIsRefusedOnce) {
  const int16_t a = matrix("A", 2, 2, {1, 2, 3, 4});
  const int16_t b = newMatrix("B");
  int16_t k = 1;
  EXPECT_EQ(run({op::Load, a, op::MergePartition, b, 3}, k), loop_code::InstructionEnded);
  // Exactly one error is expected: the refusal has to end the instruction, so that no later step
  // reports the same cause again.
  EXPECT_EQ(errors(), (std::vector<int>{execution_message::InvalidVector}));
}

TEST_F(Executor, ScalarLoopRunsToItsEnd) {
  // 1: I = I + 1   2: S = S + 0.5   3: IF (I - 10) 1, 4, 4
  const std::vector<std::vector<int16_t>> program{words("I 1 + = I"), words("S 0.5 + = S"),
                                                  [&] {
                                                    auto w = words("I 10 -");
                                                    w.insert(w.end(), {keywordWord(kw::If), 1, 4, 4});
                                                    return w;
                                                  }()};
  // Neither variable is set beforehand; one never stored counts as zero in the sums. Ten rounds
  // give I = 10 and S = 10 * 0.5 = 5.0, then the zero branch jumps to 4 and leaves the loop. That
  // takes 30 steps, and the limit of 1000 keeps a wrong jump from running forever.
  int16_t k = 1;
  int steps = 0;
  while (k >= 1 && k <= 3 && ++steps < 1000) {
    int16_t next = k;
    const int c = run(program[static_cast<size_t>(k - 1)], next);
    k = c == loop_code::Jump ? next : static_cast<int16_t>(k + 1);
  }
  EXPECT_EQ(scalarValue("I").integer, 10);
  EXPECT_EQ(scalarValue("S").real, 5.0);
  EXPECT_TRUE(io.executionErrors.empty());
}

// The statements of a scalar loop are taken whole from their start unless the trace or the echo
// is on; with the trace on they run word by word. Both ways must leave the same state: the stack,
// the operand slots, the word pointer, the temporaries and variables (values and types), the jump
// and the errors, also for the statements the whole step leaves to the words (an error, a
// variable never stored, a power, a NaN condition).
TEST_F(Executor, ScalarStatementTakenWholeLeavesWhatItsWordsLeave) {
  ASSERT_EQ(run("7 = I"), loop_code::InstructionEnded);
  ASSERT_EQ(run("2.5 = S"), loop_code::InstructionEnded);
  codes_["NAN"] = realConstant(std::numeric_limits<double>::quiet_NaN());
  const auto withIf = [&](const std::string& condition) {
    std::vector<int16_t> w = words(condition);
    w.insert(w.end(), {keywordWord(kw::If), 10, 20, 30});
    return w;
  };
  // The statements run in this order, each on what the one before left, so their order fixes the
  // final values. All words are built before the first run; otherwise new constants or scalars
  // would appear between a snapshot and its replay and the two states would differ.
  const std::vector<std::vector<int16_t>> statements{
      words("I 1 + = I"),   words("S 0.5 + = S"),       words("I S * = T"),  words("S 2 / = S"),
      words("I 3 - = I"),   words("5 I - = J"),         withIf("I 5 -"),     withIf("I 10 -"),
      withIf("S 1.25 -"),   withIf("1 I -"),            withIf("T T -"),     words("I 0 / = I"),
      words("2147483647 I + = I"), words("U 1 + = X"),  words("I 2 ^ = I"),  withIf("NAN 1 +"),
      withIf("V I *"),      words("1.5 0.0 / = S"),
  };
  struct State {
    int code = 0;
    int16_t k = 0;
    ExecutiveState ex;
    StoreState st;
    ScalarTable scalars;
    std::vector<double> pool;
    std::vector<int> errors;
  };
  const auto runOnce = [&](const std::vector<int16_t>& w, bool trace) {
    t.wb.store.state.captureBufferPosition = trace ? 1 : 0;
    io.executionErrors.clear();
    State s;
    // 5 is none of the jump targets, so an IF that fails to jump can be told from one that does.
    s.k = 5;
    s.code = run(w, s.k);
    // The trace switch is cleared before the state is copied, so it neither shows up as a
    // difference nor stays on for the next statement.
    t.wb.store.state.captureBufferPosition = 0;
    s.ex = t.wb.executive;
    s.st = t.wb.store.state;
    s.scalars = t.wb.scalars;
    s.pool.assign(t.wb.store.pool.all().begin(), t.wb.store.pool.all().end());
    s.errors = errors();
    return s;
  };
  for (const std::vector<int16_t>& w : statements) {
    SCOPED_TRACE(::testing::PrintToString(w));
    // The first run changes variables that the second must read, as in I = I + 1, so everything a
    // scalar statement can touch is saved here and put back before the replay. The traced run is
    // the last one, and its result is what the next statement starts from.
    const ExecutiveState ex = t.wb.executive;
    const StoreState st = t.wb.store.state;
    const ScalarTable scalars = t.wb.scalars;
    const std::vector<double> pool(t.wb.store.pool.all().begin(), t.wb.store.pool.all().end());
    const State whole = runOnce(w, false);
    t.wb.executive = ex;
    t.wb.store.state = st;
    t.wb.scalars = scalars;
    std::copy(pool.begin(), pool.end(), t.wb.store.pool.all().begin());
    const State byWords = runOnce(w, true);

    EXPECT_EQ(whole.code, byWords.code);
    EXPECT_EQ(whole.k, byWords.k);
    EXPECT_EQ(whole.errors, byWords.errors);
    EXPECT_EQ(whole.ex.wordPointer, byWords.ex.wordPointer);
    EXPECT_EQ(whole.ex.argumentCount, byWords.ex.argumentCount);
    EXPECT_EQ(whole.st.stackDepth, byWords.st.stackDepth);
    EXPECT_EQ(whole.ex.operandStack, byWords.ex.operandStack);
    // All slots are compared, including those above the current stack depth, because what a
    // statement leaves there must match as well.
    for (size_t slot = 0; slot < whole.ex.operands.size(); ++slot) {
      SCOPED_TRACE(slot);
      const OperandDescriptor& a = whole.ex.operands[slot];
      const OperandDescriptor& b = byWords.ex.operands[slot];
      EXPECT_EQ(a.operandPoolIndex, b.operandPoolIndex);
      EXPECT_EQ(a.operandKind, b.operandKind);
      EXPECT_EQ(a.operandType, b.operandType);
      EXPECT_EQ(a.operandSlot, b.operandSlot);
    }
    EXPECT_EQ(whole.scalars.type, byWords.scalars.type);
    // Bit for bit: an integer fills only half of its element.
    EXPECT_EQ(std::memcmp(whole.pool.data(), byWords.pool.data(), whole.pool.size() * sizeof(double)), 0);
  }
  // The statements did run: I = (7 + 1 - 3) ^ 2, S = (2.5 + 0.5) / 2, T = 8 * 3.0, J = 5 - 5, X = 0 + 1.
  EXPECT_EQ(scalarValue("I").integer, 25);
  EXPECT_EQ(scalarValue("S").real, 1.5);
  EXPECT_EQ(scalarValue("T").real, 24.0);
  EXPECT_EQ(scalarValue("J").integer, 0);
  EXPECT_EQ(scalarValue("X").integer, 1);
}

// A command file run as the user runs it: the Analysis accepted at RUN, translated, executed by
// the Analysis loop; the values are read from the scalars and matrices it leaves.
TEST(RunProgram, CommandFileLeavesItsValuesAndAnErrorEndsOnlyItsInstruction) {
  test::TestBench t;
  t.dir.write("ABC.CMD",
              "      I = 0\n"
              "      S = 0.0\n"
              "10:   I = I + 1\n"
              "      S = S + 0.5\n"
              "      IF(I - 10) 10, 20, 20\n"
              "20:   Q = 7 / 2\n"
              "      R = -7 / 2\n"
              "      H = 7.0 / 2\n"
              "      M = MOD(-7, 2)\n"
              "      G = SIGN(3, -0.5)\n"
              "      T = A'\n"
              "      P = A * T\n"
              "      E = P(1, 2) + A(2, 1)\n"
              "      X = MAX(1, 2.5, A)\n"
              "      N = MAX(1, 2)\n"
              "      Y = SQRT(4)\n"
              "      Z = SQRT(4.0)\n"
              "      C = 2 - A\n"
              "      GOTO 30\n"
              "      Z = 99\n"
              "30:   D = (A + A) * T\n"
              "      W = A ^ 0.5\n"
              "      PRINT Z\n");
  test::startProblem(t);
  test::addMatrix(t, "A", 2, 2, {1, 3, 2, 4});  // [1 2; 3 4]
  ASSERT_EQ(t.wb.problem.fileFlag(ProblemFile::Command), 'Y');
  // The keys are queued before the call, because the module reads them during the run and returns
  // only when the program has ended.
  t.console.keys("  ");  // RUN, as the selection offers it; a key for the end of the run
  analysisModule(t.wb);

  struct Value {
    const char* name;
    int16_t type;
    double value;
  };
  // Integer division cuts toward zero, so -7 / 2 is -3, and MOD keeps the sign of its first
  // argument. One real argument makes the result real, as in SIGN(3, -0.5) = -3.0. MAX over a
  // matrix takes its largest element, 4. E is 11 + 3. Z stays 2.0 because the GOTO skips the
  // assignment of 99.
  const Value scalars[] = {
      {"I", operand_type::Integer, 10}, {"S", operand_type::Real, 5.0},   {"Q", operand_type::Integer, 3},
      {"R", operand_type::Integer, -3}, {"H", operand_type::Real, 3.5},   {"M", operand_type::Integer, -1},
      {"G", operand_type::Real, -3.0},  {"E", operand_type::Real, 14.0},  {"X", operand_type::Real, 4.0},
      {"N", operand_type::Integer, 2},  {"Z", operand_type::Real, 2.0},
  };
  for (const Value& v : scalars) {
    SCOPED_TRACE(v.name);
    const int16_t k = findScalar(t.wb, makeName(v.name));
    // A missing name or a wrong type ends the test here, since the type decides how the pool
    // element below is read.
    ASSERT_GT(k, 0);
    ASSERT_EQ(t.wb.scalars.typeOf(k), v.type);
    const int32_t position = scalarPosition(t.wb.store.state.baseB, k);
    EXPECT_EQ(v.type == operand_type::Integer ? readPoolInteger(t.wb.store.pool, position)
                                               : readPoolReal(t.wb.store.pool, position),
              v.value);
  }
  // SQRT of an integer is refused: Y was never stored, and the program went on.
  const int16_t y = findScalar(t.wb, makeName("Y"));
  EXPECT_TRUE(y == 0 || t.wb.scalars.typeOf(y) == 0);

  const auto matrixValues = [&t](const char* name) {
    const int16_t slot = findMatrix(t.wb.store.directory, t.wb.store.state.matrixCount, makeName(name));
    EXPECT_GT(slot, 0) << name;
    // The lambda returns a value, so the fatal assertions cannot be used in it. It records the
    // failure and returns an empty list, which then fails the comparison too.
    if (slot <= 0) return std::vector<double>{};
    const DirectoryRecord& r = t.wb.store.directory.record(slot);
    EXPECT_NE(r.poolIndex, 0) << name;  // a small problem's results stay in memory
    if (r.poolIndex == 0) return std::vector<double>{};
    const double* p = t.wb.store.pool.ptr(r.poolIndex);
    return std::vector<double>(p, p + r.size);
  };
  EXPECT_EQ(matrixValues("T"), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(matrixValues("P"), (std::vector<double>{5, 11, 11, 25}));
  // A scalar and a matrix combine element by element, so 2 - A is [1 0; -1 -2], listed here by
  // columns. The power works in the same way: W holds the roots of the elements, not the root of
  // the matrix.
  EXPECT_EQ(matrixValues("C"), (std::vector<double>{1, -1, 0, -2}));
  EXPECT_EQ(matrixValues("D"), (std::vector<double>{10, 22, 22, 50}));
  EXPECT_EQ(matrixValues("W"), (std::vector<double>{1, std::sqrt(3.0), std::sqrt(2.0), 2}));

  bool printed = false;
  for (const auto& screen : t.console.screensAtSleeps())
    printed = printed || MemoryConsole::rowOf(screen, 21).substr(0, 25) == "Z        =   2.000000E+00";
  EXPECT_TRUE(printed);

  const std::string log = t.dir.read("VORA.LOG");
  // The refused SQRT is on the screen only for a while, so the log is where its message can still
  // be found after the run.
  EXPECT_NE(log.find("INCOMPATABLE OPERATION REQUESTED"), std::string::npos) << log;
  // The spool and the instruction file serve only the run and must be gone when the module
  // returns.
  EXPECT_FALSE(t.dir.exists("ABC.SPL"));
  EXPECT_FALSE(t.dir.exists("ABC.INS"));
}

}  // namespace
}  // namespace zv
