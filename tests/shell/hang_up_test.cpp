// A hang-up inside a screen that holds a change not yet committed: the keep path of the main
// program must find the change committed (or the half-made one cleaned up) and write it.
#include <gtest/gtest.h>

#include "modules/generation_menu.h"
#include "shell/main_program.h"
#include "shell/quit_module.h"
#include "store/matrix_directory.h"
#include "store/matrix_file.h"
#include "store/residency.h"
#include "support/store_fixtures.h"
#include "support/ticking_console.h"

namespace zv {
namespace {

class HangUpTest : public ::testing::Test {
 protected:
  test::TempDir dir;

  // One run of the program on the key script, ended by a hang-up after it.
  void runUntilHangUp(const std::string& script) {
    test::TestBench t;
    t.wb.workDir = dir.path();
    t.console.keys(script).hangUp();
    EXPECT_EQ(runMainProgram(t.wb), 129) << script;
  }
  // A later run: the problem as the next start-up finds it.
  std::unique_ptr<test::TestBench> nextRun() {
    auto t = std::make_unique<test::TestBench>();
    t->wb.workDir = dir.path();
    test::startProblem(*t);
    return t;
  }
  static std::vector<double> valuesOf(test::TestBench& t, int16_t slot) {
    EXPECT_EQ(bringIntoMemory(t.wb, slot, false), LoadResult::Ok);
    const DirectoryRecord& r = t.wb.store.directory.record(slot);
    return std::vector<double>(t.wb.store.pool.ptr(r.poolIndex), t.wb.store.pool.ptr(r.poolIndex) + r.size);
  }
};

TEST_F(HangUpTest, TheElementEditorKeepsWhatWasTyped) {
  // A 2 x 2 Hilbert matrix A, kept by a hang-up at the main menu.
  runUntilHangUp("abc<Enter>Enh<Enter>2<Enter>2<Enter>H <alt-x>");
  ASSERT_TRUE(dir.exists("H.ABC"));
  runUntilHangUp("abc<Enter>E 7<Enter>");
  auto t = nextRun();
  EXPECT_EQ(valuesOf(*t, 1), (std::vector<double>{7, 0.5, 0.5, 1.0 / 3}));
}

// A hang-up during a long method: the keep finds the operand on its file as it was, and no result.
TEST_F(HangUpTest, ALongMethodLeavesItsOperandAsItWas) {
  // Minus the identity: the symmetric sweeps of EIGEN run to their limit.
  const std::vector<double> minusI = {-1, 0, 0, 0, -1, 0, 0, 0, -1};
  {
    test::TestBench t;
    t.wb.workDir = dir.path();
    test::startProblem(t);
    test::addMatrix(t, "M", 3, 3, minusI);
    t.console.type("n\r");
    ASSERT_TRUE(quitModule(t.wb));
  }
  const std::string kept = dir.read("M.ABC");
  {
    // The clock moves on while the method runs, and the method looks at the terminal.
    test::TickingConsole console;
    Workbench wb(console, dir.path());
    console.keys("abc<Enter>A E = EIGEN(M)<Enter>").hangUp();
    EXPECT_EQ(runMainProgram(wb), 129);
  }
  EXPECT_EQ(dir.read("M.ABC"), kept);
  auto t = nextRun();
  int16_t m = 0;
  ASSERT_TRUE(findMatrix(t->wb, makeName("M"), m));
  EXPECT_EQ(valuesOf(*t, m), minusI);
  int16_t e = 0;
  EXPECT_TRUE(!findMatrix(t->wb, makeName("E"), e) || t->wb.store.directory.record(e).size == 0);
}

TEST_F(HangUpTest, TheConfigurationFormKeepsWhatWasTyped) {
  // Equal colours are never taken; the other values typed are.
  runUntilHangUp("abc<Enter>C0<Enter><Enter>30<Enter><Enter><Right>");
  {
    auto t = nextRun();
    EXPECT_EQ(t->wb.config.letterColour, 7);
    EXPECT_EQ(t->wb.config.backgroundColour, 0);
    EXPECT_EQ(t->wb.config.linesPerPage, 30);
    EXPECT_EQ(t->wb.problem.formFeedChar, '\f');
  }
  runUntilHangUp("abc<Enter>C14<Enter>");
  EXPECT_EQ(nextRun()->wb.config.letterColour, 14);
}

// A hang-up while a value is being typed, before Enter: the value is taken as Enter would take
// it, and one that does not read, or is out of the field's range, is dropped.
TEST_F(HangUpTest, AValueBeingTypedIsTakenAsEnterWouldTakeIt) {
  runUntilHangUp("abc<Enter>Enh<Enter>2<Enter>2<Enter>H <alt-x>");
  for (const auto& [typed, first] : {std::pair{"7x", 1.0}, std::pair{"7.5", 7.5}}) {
    runUntilHangUp(std::string("abc<Enter>E ") + typed);
    auto t = nextRun();
    EXPECT_EQ(valuesOf(*t, 1), (std::vector<double>{first, 0.5, 0.5, 1.0 / 3})) << typed;
  }

  // One run after the other: letter and background never end up equal.
  const struct {
    const char* keys;
    int16_t letter, background, lines;
  } forms[] = {
      {"C0", 7, 0, 60},         // the background's colour
      {"C<Enter>7", 7, 0, 60},  // the letter's colour
      {"C14", 14, 0, 60},
      {"C<Enter><Enter>9", 14, 0, 60},  // out of range
      {"C<Enter><Enter>25", 14, 0, 25},
  };
  for (const auto& f : forms) {
    runUntilHangUp(std::string("abc<Enter>") + f.keys);
    auto t = nextRun();
    EXPECT_EQ(t->wb.config.letterColour, f.letter) << f.keys;
    EXPECT_EQ(t->wb.config.backgroundColour, f.background) << f.keys;
    EXPECT_EQ(t->wb.config.linesPerPage, f.lines) << f.keys;
  }

  // The generation parameters outlive the menu that a hang-up leaves.
  for (const auto& [typed, diagonal] : {std::pair{"2x", 1.0}, std::pair{"2.5", 2.5}}) {
    auto t = nextRun();
    t->console.keys(std::string("3<Enter>3<Enter>") + typed).hangUp();
    int16_t slot = 0;
    EXPECT_THROW(generateMatrix(t->wb, makeName("N"), slot), ConsoleClosed);
    EXPECT_EQ(t->wb.generation.at(generation_parameter::Diagonal), diagonal) << typed;
  }
}

TEST_F(HangUpTest, AGenerationLeftByAHangUpIsForgotten) {
  auto t = nextRun();
  test::addMatrix(*t, "A", 2, 2, {1, 2, 3, 4});
  const int32_t highWater = t->wb.store.state.highWater;

  // A new matrix sized but not yet filled: its slot and its block are given back.
  t->console.keys("3<Enter>3<Enter>").hangUp();
  int16_t slot = 0;
  EXPECT_THROW(generateMatrix(t->wb, makeName("N"), slot), ConsoleClosed);
  EXPECT_EQ(t->wb.store.state.matrixCount, 1);
  EXPECT_EQ(t->wb.store.directory.slot(2).name, MatrixSlot{}.name);
  EXPECT_EQ(t->wb.store.state.highWater, highWater);

  // A matrix generated over keeps its shape and values; its file is not written over.
  slot = 1;
  t->console.keys("3<Enter>3<Enter>").hangUp();
  EXPECT_THROW(generateMatrix(t->wb, makeName("A"), slot), ConsoleClosed);
  emergencyQuit(t->wb);
  t.reset();  // the run ends: its lock on the problem goes
  auto after = nextRun();
  ASSERT_EQ(after->wb.store.state.matrixCount, 1);
  EXPECT_EQ(after->wb.store.directory.record(1).rows, 2);
  EXPECT_EQ(valuesOf(*after, 1), (std::vector<double>{1, 2, 3, 4}));
}

TEST_F(HangUpTest, TheFileManagerAskingAboutAnotherNameKeepsTheOldMatrix) {
  {
    auto t = nextRun();
    test::addMatrix(*t, "K", 2, 1, {4, 5});
    emergencyQuit(t->wb);
  }
  dir.write("D.DAT",
            "       1       1       6       2STIFF   \n       1       1       1\n 3.000000000E+00\n"
            "       2       1       1\n 0.000000000E+00\n");
  // INPUT of K from the first matrix of the deck, which is named STIFF: the question whether to
  // take it is answered by a hang-up.
  runUntilHangUp("abc<Enter>FK<Enter><Enter>D.DAT<Enter>1<Enter><Enter><Right><Enter><Enter> ");
  auto t = nextRun();
  ASSERT_EQ(t->wb.store.state.matrixCount, 1);
  EXPECT_EQ(valuesOf(*t, 1), (std::vector<double>{4, 5}));
}

}  // namespace
}  // namespace zv
