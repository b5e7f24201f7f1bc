/*
 * Tests how allocateValues finds room in the value pool and how start-up divides that pool.
 * Typically matrices fill the general area and a further request must take over a block, pack the
 * blocks or fail; directory records, the high-water mark and the files show which happened.
 * Positions count from 1, and a poolIndex of 0 means the matrix has no values in memory.
 */
#include "store/value_pool.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/keys.h"
#include "shell/start_up.h"
#include "store/matrix_directory.h"
#include "support/probe_files.h"
#include "support/store_fixtures.h"

namespace zv {
namespace {

// The constructor starts a problem, so each test begins with an empty general area. rec returns a
// reference, so tests can set pins through it.
class AllocationTest : public ::testing::Test {
 protected:
  AllocationTest() { test::startProblem(t); }
  DirectoryRecord& rec(int16_t slot) { return t.wb.store.directory.record(slot); }
  // Takes the rest of the general area so the next request cannot be bumped.
  void fillPool() {
    int32_t p = 0;
    const int32_t rest = t.wb.store.state.capacity - t.wb.store.state.highWater;
    if (rest > 0) {
      // The block taken here belongs to no directory record, so a later compaction is free to
      // overwrite it.
      ASSERT_TRUE(allocateValues(t.wb, rest, p));
    }
  }
  test::TestBench t;
};

TEST_F(AllocationTest, BumpsUntilFullThenReusesTheOnlyMatrix) {
  EXPECT_EQ(t.wb.store.state.capacity, 4825);
  // 193 x 25 = 4825 values fill the area exactly, so even a request for one value must evict A.
  const int16_t a = test::addMatrix(t, "A", 193, 25, {1});
  EXPECT_EQ(rec(a).poolIndex, 1);
  EXPECT_EQ(t.wb.store.state.highWater, 4825);
  int32_t p = 0;
  ASSERT_TRUE(allocateValues(t.wb, 1, p));
  EXPECT_EQ(p, 1);
  EXPECT_EQ(rec(a).poolIndex, 0);
  EXPECT_EQ(rec(a).fileState, file_state::OnFile);
  EXPECT_TRUE(t.dir.exists(".A.ABC.work"));
  EXPECT_FALSE(t.dir.exists("A.ABC"));
}

TEST_F(AllocationTest, TheSmallestFittingUnpinnedBlockIsReused) {
  const int16_t a = test::addMatrix(t, "A", 100, 1, {1});
  const int16_t b = test::addMatrix(t, "B", 50, 1, {1});
  const int16_t c = test::addMatrix(t, "C", 60, 1, {1});
  fillPool();
  int32_t p = 0;
  // A lies at 1-100, B at 101-150 and C at 151-210. B is too small for 55 values, and C with 60
  // fits closer than A with 100, so C's position is handed out.
  ASSERT_TRUE(allocateValues(t.wb, 55, p));
  EXPECT_EQ(p, 151);
  EXPECT_EQ(rec(c).poolIndex, 0);
  EXPECT_EQ(rec(a).poolIndex, 1);
  EXPECT_EQ(rec(b).poolIndex, 101);
  for (int16_t s : {a, b, c}) EXPECT_EQ(rec(s).fileState, file_state::OnFile);
  EXPECT_EQ(t.wb.store.state.highWater, 4825);
}

TEST_F(AllocationTest, CompactionMovesPinnedBlocksDownAndRewritesPointers) {
  const int16_t a = test::addMatrix(t, "A", 199, 1, {1});
  std::vector<double> values(10);
  for (int k = 0; k < 10; ++k) values[static_cast<size_t>(k)] = k + 1;
  const int16_t pinned = test::addMatrix(t, "P", 10, 1, values);
  rec(pinned).pinned = 1;
  fillPool();
  // P starts at 200, after A's 199 values. Both entries holding 200 must follow P to 1, while 5 is
  // not the start of a moved block and stays.
  int32_t pointers[] = {200, 5, 200};
  int32_t p = 0;
  // No single block holds 4700 values: A is saved and dropped, P's 10 values move to 1-10, and the
  // request gets 11-4710.
  ASSERT_TRUE(allocateValues(t.wb, 4700, p, pointers));
  EXPECT_EQ(p, 11);
  EXPECT_EQ(rec(pinned).poolIndex, 1);
  EXPECT_EQ(std::vector<double>(t.wb.store.pool.ptr(1), t.wb.store.pool.ptr(11)), values);
  EXPECT_EQ(pointers[0], 1);
  EXPECT_EQ(pointers[1], 5);
  EXPECT_EQ(pointers[2], 1);
  EXPECT_EQ(rec(a).poolIndex, 0);
  EXPECT_EQ(rec(a).fileState, file_state::OnFile);
  EXPECT_EQ(t.wb.store.state.highWater, 4710);
}

TEST_F(AllocationTest, ElevenPinnedMatricesExceedTheStack) {
  for (int k = 0; k < 11; ++k) {
    const int16_t s = test::addMatrix(t, "P" + std::to_string(k), 10, 1, {1});
    rec(s).pinned = 1;
  }
  fillPool();
  int32_t p = 0;
  // Pinned blocks cannot be handed over, and packing eleven of them is refused; the message stays
  // up for 3 seconds (300 hundredths).
  EXPECT_FALSE(allocateValues(t.wb, 100, p));
  EXPECT_EQ(t.row(24), "ALLOCATION STACK EXCEEDED");
  EXPECT_EQ(t.attr(24, 0), 0x70);
  EXPECT_EQ(t.console.elapsedHundredths(), 300);
}

TEST_F(AllocationTest, RequestsBeyondTheCapacityAreRefused) {
  const int16_t a = test::addMatrix(t, "A", 10, 1, {1});
  int32_t p = 0;
  // No eviction could make room for one more than the capacity, so A is neither written nor
  // dropped.
  EXPECT_FALSE(allocateValues(t.wb, 4826, p));
  EXPECT_EQ(rec(a).poolIndex, 1);
  EXPECT_EQ(rec(a).fileState, file_state::MemoryOnly);
}

TEST_F(AllocationTest, AMatrixThatCannotBeSavedStaysInMemory) {
  const int16_t a = test::addMatrix(t, "A", 100, 1, {1});
  fillPool();
  // With no directory to write to, saving A fails. Its block would fit the 50 values, but it holds
  // the only copy.
  t.wb.workDir = t.dir.path() / "missing";
  int32_t p = 0;
  EXPECT_FALSE(allocateValues(t.wb, 50, p));
  EXPECT_EQ(rec(a).poolIndex, 1);
  EXPECT_EQ(rec(a).fileState, file_state::MemoryOnly);
}

TEST_F(AllocationTest, LiveScratchMatricesAreWrittenAndDeadOnesForgotten) {
  StoreState& st = t.wb.store.state;
  rec(101).poolIndex = 1;
  rec(101).rows = rec(101).cols = 1;
  rec(101).size = 1;
  rec(101).usedTerms = 1;
  rec(102) = rec(101);
  rec(102).poolIndex = 2;
  t.wb.store.pool.at(1) = 4;
  // A depth of 1 makes slot 101 live and slot 102 dead, so only 101 gets a file.
  st.stackDepth = 1;
  fillPool();
  int32_t p = 0;
  ASSERT_TRUE(allocateValues(t.wb, 4000, p));
  EXPECT_EQ(rec(101).fileState, file_state::OnFile);
  EXPECT_FALSE(rec(101).inWorkingFile) << "a scratch matrix is never kept";
  EXPECT_TRUE(t.dir.exists("M$101.ABC"));
  EXPECT_FALSE(t.dir.exists("M$102.ABC"));
  EXPECT_EQ(rec(102).poolIndex, 0);
  EXPECT_EQ(p, 1);
}

TEST(Capture, ShiftF5AtTheProblemIdTurnsCaptureOn) {
  test::TestBench t;
  t.console.type("abc").press(key::ShiftF5);
  startUp(t.wb);
  const StoreState& st = t.wb.store.state;
  // This is 500 below the capacity without capture, as are the three bases. 500 doubles are 4000
  // bytes, what remains of a 4006-byte image record after its 6 leading bytes.
  EXPECT_EQ(st.capacity, 4325);
  EXPECT_EQ(st.captureBufferPosition, 4 * 4500 + 1);
  EXPECT_EQ(st.baseA, 4475);
  EXPECT_EQ(st.baseB, 4375);
  EXPECT_EQ(st.baseC, 4325);
  ASSERT_TRUE(t.wb.screen.captureOn);
  t.wb.screen.showText(0, 0, 0, 7, 1, "Hi%");
  t.console.alt('z').alt('z').type("x");
  char ch = 0;
  int16_t code = 0;
  t.wb.screen.readKey(ch, code, 0);
  t.wb.store.captureFile.close();
  const std::string bytes = t.dir.read("KKK.KKK");
  // Two Alt-Z presses give two records, each 4006 bytes between two 4-byte lengths; x ends the
  // wait for a key.
  ASSERT_EQ(bytes.size(), 2u * (4006 + 8));
  EXPECT_EQ(bytes.substr(0, 4), test::le32(4006));
  EXPECT_EQ(bytes.substr(4, 6), std::string(6, '\0'));  // 101 x background 0, then two zeros
  // Offset 10 skips the length and the leading bytes; colours 7 on 1 give the attribute 1 x 16 + 7
  // = 0x17.
  EXPECT_EQ(bytes.substr(10, 4), "H\x17i\x17");
}

TEST(Capture, AnImageThatCannotBeWrittenIsSaidOnRow24) {
  test::TestBench t;
  // /dev/full opens normally but fails each write with ENOSPC, so capture turns on and only
  // writing the image fails.
  std::filesystem::create_symlink("/dev/full", t.dir.path() / "KKK.KKK");
  t.console.type("abc").press(key::ShiftF5);
  startUp(t.wb);
  ASSERT_TRUE(t.wb.screen.captureOn);
  t.console.alt('z').type("x");
  char ch = 0;
  int16_t code = 0;
  t.wb.screen.readKey(ch, code, 0);
  ASSERT_EQ(t.console.screensAtSleeps().size(), 1u);
  EXPECT_EQ(MemoryConsole::rowOf(t.console.screensAtSleeps()[0], 24).substr(0, 45),
            "Cannot write KKK.KKK: No space left on device");
}

TEST(Capture, WithoutShiftF5TheGeneralAreaHoldsItsFullSize) {
  test::TestBench t;
  test::startProblem(t);
  EXPECT_EQ(t.wb.store.state.capacity, 4825);
  EXPECT_EQ(t.wb.store.state.baseA, 4975);
  EXPECT_EQ(t.wb.store.state.baseB, 4875);
  EXPECT_EQ(t.wb.store.state.baseC, 4825);
  EXPECT_FALSE(t.dir.exists("KKK.KKK"));
}

// The areas at the top keep their sizes whatever the pool's size; the general area takes the rest.
TEST(PoolLayout, TheAreasAreCountedFromThePoolsSize) {
  for (const int32_t size : {kDefaultPoolSize, 100000}) {
    test::TestBench t;
    t.wb.poolSizeAsked = size;
    test::startProblem(t);
    const StoreState& st = t.wb.store.state;
    EXPECT_EQ(t.wb.store.pool.size(), size);
    // The areas above the general one take 50 + 100 + 25 = 175 values, so a pool of 100000 leaves
    // 99825.
    EXPECT_EQ(st.capacity, size - 175);
    EXPECT_EQ(st.baseC, size - 175);
    EXPECT_EQ(st.baseB, size - 125);
    EXPECT_EQ(st.baseA, size - 25);
    EXPECT_EQ(t.wb.store.pool.at(size), 0.0);
    EXPECT_THROW(t.wb.store.pool.at(size + 1), std::out_of_range);
  }
}

// A pool larger than the default one packs the matrices in memory over the space a matrix gave
// up before it writes anything: the request is met with no file written and every value kept.
// The default pool writes its changed matrices and drops one, as the tests above show.
TEST(PoolLayout, ALargePoolPacksTheMatricesInsteadOfWritingThem) {
  test::TestBench t;
  t.wb.poolSizeAsked = 30175;  // a general area of 30000 values
  test::startProblem(t);
  std::vector<double> a(10000, 1.0), b(10000), c(10000);
  for (size_t k = 0; k < b.size(); ++k) {
    b[k] = static_cast<double>(k);
    c[k] = -static_cast<double>(k);
  }
  test::addMatrix(t, "A", 100, 100, a);
  const int16_t sb = test::addMatrix(t, "B", 100, 100, b);
  const int16_t sc = test::addMatrix(t, "C", 100, 100, c);
  ASSERT_EQ(t.wb.store.state.highWater, 30000);
  ASSERT_TRUE(deleteMatrix(t.wb, 1));  // A's block is free now, at the bottom
  test::ProbeFiles probe;
  t.wb.fileLayer = &probe;
  int32_t position = 0;
  // Deleting slot 1 moved B and C down one slot, hence sb - 1. held starts as B's position 10001
  // and must follow it to 1.
  std::array<int32_t, 1> held = {t.wb.store.directory.record(sb - 1).poolIndex};
  ASSERT_TRUE(allocateValues(t.wb, 5000, position, held));
  EXPECT_EQ(probe.calls, 0);
  const DirectoryRecord& rb = t.wb.store.directory.record(sb - 1);
  const DirectoryRecord& rc = t.wb.store.directory.record(sc - 1);
  EXPECT_EQ((std::array{rb.poolIndex, rc.poolIndex, position, held[0]}), (std::array{1, 10001, 20001, 1}));
  EXPECT_EQ(std::vector<double>(t.wb.store.pool.ptr(rb.poolIndex), t.wb.store.pool.ptr(rb.poolIndex) + 10000), b);
  EXPECT_EQ(std::vector<double>(t.wb.store.pool.ptr(rc.poolIndex), t.wb.store.pool.ptr(rc.poolIndex) + 10000), c);
  // The probe is destroyed before t, so the workbench must not keep pointing to it.
  t.wb.fileLayer = &t.wb.systemFiles;
}

}  // namespace
}  // namespace zv
