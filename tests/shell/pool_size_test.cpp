// The pool's size across runs of a problem: asked for on the command line, remembered by the
// keep, given back by the next start, or not given when the machine has not the memory.
#include "store/pool_size.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "platform/headless_console.h"
#include "platform/keys.h"
#include "shell/batch_run.h"
#include "shell/configuration.h"
#include "shell/quit_module.h"
#include "shell/start_up.h"
#include "support/store_fixtures.h"

namespace zv {
namespace {

using test::le32;
using test::records;

const std::string kPoolRecordOf100k = records({"POOL" + le32(100000)});

// One run after another in the same working directory.
class PoolSizeTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::unique_ptr<test::TestBench> run;

  // A full-screen start of problem ABC, asking for `asked` values when given.
  void start(std::optional<int32_t> asked = std::nullopt, uint64_t machineBytes = uint64_t{1} << 40) {
    run = std::make_unique<test::TestBench>();
    run->wb.workDir = dir.path();
    run->wb.poolSizeAsked = asked;
    run->wb.machineMemory = machineBytes;
    test::startProblem(*run);
  }
  void quitKeeping() {
    run->console.type("n\r");
    ASSERT_TRUE(quitModule(run->wb));
  }
  // Problem ABC with one matrix, kept twice: the restart file of a problem whose matrices are on
  // file only, as every later keep writes it again.
  std::string keptProblem(std::optional<int32_t> asked) {
    start(asked);
    test::addMatrix(*run, "A", 2, 2, {1, 2, 3, 4});
    quitKeeping();
    start(asked);
    quitKeeping();
    return dir.read("ABC.RST");
  }
  std::string noteRow(int r) const {
    std::string text = MemoryConsole::rowOf(run->console.screensAtSleeps().back(), r);
    return text.erase(text.find_last_not_of(' ') + 1);
  }
  // A run of ABC.CMD without a terminal; its status, and what it said in `err`.
  int runCommands(std::optional<int32_t> asked, uint64_t machineBytes, std::string& err) {
    std::ostringstream out, errors;
    HeadlessConsole console(errors, &out, nullptr);
    Workbench wb(console, dir.path());
    wb.poolSizeAsked = asked;
    wb.machineMemory = machineBytes;
    const int status = runBatch(wb, "abc", out, errors);
    err = errors.str();
    return status;
  }
};

TEST_F(PoolSizeTest, TheKeepRemembersASizeOtherThan5000AndTheNextStartGivesIt) {
  start(100000);
  test::addMatrix(*run, "A", 2, 2, {1, 2, 3, 4});
  quitKeeping();
  EXPECT_EQ(dir.read("ABC.RST").substr(dir.read("ABC.RST").size() - 16), kPoolRecordOf100k);

  start();
  EXPECT_EQ(run->wb.store.pool.size(), 100000);
  EXPECT_EQ(run->wb.store.state.capacity, 100000 - 175);
  EXPECT_TRUE(run->console.screensAtSleeps().empty());  // nothing to note
  EXPECT_EQ(run->wb.store.state.matrixCount, 1);
  quitKeeping();
  const std::string kept = dir.read("ABC.RST");
  ASSERT_EQ(kept.size(), (9u + 8) + (2 + 8) + (40 + 8) + (8 + 8));
  EXPECT_EQ(kept.substr(kept.size() - 16), kPoolRecordOf100k);

  // --pool replaces the remembered size; at 5000 the file is the plain layout, byte for byte
  // what the larger pool wrote before its record.
  start(5000);
  EXPECT_EQ(run->wb.store.pool.size(), 5000);
  quitKeeping();
  EXPECT_EQ(dir.read("ABC.RST"), kept.substr(0, kept.size() - 16));
  start();
  EXPECT_EQ(run->wb.store.pool.size(), 5000);
}

TEST_F(PoolSizeTest, ARememberedSizeTheMachineCannotGiveOpensWith5000AndIsKept) {
  const std::string kept = keptProblem(200000);
  start(std::nullopt, 1u << 20);  // 1 MB: 131072 values at most
  EXPECT_EQ(run->wb.store.pool.size(), 5000);
  EXPECT_EQ(run->wb.store.state.capacity, 4825);
  EXPECT_EQ(noteRow(5), "A pool of 200000 values needs 2 MB; this machine gives at most 1 MB");
  EXPECT_EQ(noteRow(6), "Problem ABC opens with a pool of 5000 values; its size of 200000 is kept");
  EXPECT_EQ(run->wb.store.state.matrixCount, 1);
  quitKeeping();
  EXPECT_EQ(dir.read("ABC.RST"), kept);

  // A shell run refuses the problem and leaves every file as it was.
  dir.write("ABC.CMD", "A = A + 1\n");
  const std::string matrix = dir.read("A.ABC");
  std::string err;
  EXPECT_EQ(runCommands(std::nullopt, 1u << 20, err), batch_status::Usage);
  EXPECT_EQ(err,
            "zebvora: problem ABC keeps a pool of 200000 values, but a pool of 200000 values needs 2 MB; this machine "
            "gives at most 1 MB (--pool chooses another size)\n");
  EXPECT_EQ(dir.read("ABC.RST"), kept);
  EXPECT_EQ(dir.read("A.ABC"), matrix);
  EXPECT_FALSE(dir.exists("ABC.LCK"));
  EXPECT_FALSE(dir.exists("VORA.LOG"));

  // --pool asks for a size of its own: the run goes on with it.
  EXPECT_EQ(runCommands(20000, 1u << 20, err), batch_status::Ran) << err;
  const std::string after = dir.read("ABC.RST");
  EXPECT_EQ(after.substr(after.size() - 16), records({"POOL" + le32(20000)}));
}

TEST_F(PoolSizeTest, ATrailingRecordThatIsNoPoolSizeIsIgnoredWithANote) {
  const std::string plain = keptProblem(std::nullopt);
  struct Case {
    const char* what;
    std::string trailer;
  } cases[] = {
      {"below the smallest size", records({"POOL" + le32(4999)})},
      {"above the largest size", records({"POOL" + le32(500000001)})},
      {"another tag", records({"LOOP" + le32(100000)})},
      {"a longer record", records({"POOL" + le32(100000) + "x"})},
      {"bytes that are no record", "POOL"},
  };
  for (const Case& c : cases) {
    dir.write("ABC.RST", plain + c.trailer);
    start();
    EXPECT_EQ(run->wb.store.pool.size(), 5000) << c.what;
    EXPECT_EQ(noteRow(5), "Restart file ABC.RST ends in a record that is not a pool size; it is ignored") << c.what;
    EXPECT_EQ(noteRow(6), "") << c.what;  // the rest of the file is read as always
    EXPECT_EQ(run->wb.store.state.matrixCount, 1) << c.what;
    // The next keep writes the size this start used.
    quitKeeping();
    EXPECT_EQ(dir.read("ABC.RST"), plain) << c.what;
  }
  dir.write("ABC.RST", plain + records({"POOL" + le32(4999)}));
  start(100000);
  quitKeeping();
  EXPECT_EQ(dir.read("ABC.RST"), plain + kPoolRecordOf100k);
}

// Screen capture takes its area from the top of the pool the problem opened with, whatever size.
TEST_F(PoolSizeTest, CaptureAndTheCommandAreasSitAtTheTopOfTheChosenPool) {
  run = std::make_unique<test::TestBench>();
  run->wb.workDir = dir.path();
  run->wb.poolSizeAsked = 100000;
  run->console.type("abc").press(key::ShiftF5);
  startUp(run->wb);
  const StoreState& st = run->wb.store.state;
  EXPECT_EQ(st.capacity, 100000 - 675);
  EXPECT_EQ(st.captureBufferPosition, 4 * 99500 + 1);
  EXPECT_EQ(st.baseA, 99500 - 25);
  EXPECT_EQ(st.baseC, 100000 - 675);
  run->wb.store.captureFile.close();
}

TEST_F(PoolSizeTest, TheConfigurationScreenShowsThePoolSizeOnRow8) {
  for (const int32_t size : {5000, 1000000}) {
    start(size);
    run->console.type(" ");
    configurationModule(run->wb);
    EXPECT_EQ(run->row(8), " Pool size          " + std::to_string(size)) << size;
    EXPECT_EQ(run->attr(8, 20), 0x07) << size;  // shown, not a field
  }
}

TEST(PoolMemory, TheNeedIsRoundedUpAndWhatTheMachineGivesDown) {
  constexpr uint64_t kMB = 1u << 20;
  EXPECT_EQ(poolMemoryShortfall(131072, kMB), std::nullopt);  // exactly 1 MB
  EXPECT_EQ(poolMemoryShortfall(131073, kMB), "a pool of 131073 values needs 2 MB; this machine gives at most 1 MB");
  EXPECT_EQ(poolMemoryShortfall(500000000, 2 * kMB - 1),
            "a pool of 500000000 values needs 3815 MB; this machine gives at most 1 MB");
  EXPECT_EQ(poolMemoryShortfall(500000000, uint64_t{4000000000}), std::nullopt);
}

}  // namespace
}  // namespace zv
