#include "executive/row_listing.h"

#include <gtest/gtest.h>

#include <vector>

#include "recording_io.h"

namespace zv {
namespace {

TEST(RowListing, BlocksBeginAtNonzeroElementsAndZeroRowsAreLeftOut) {
  std::vector<double> v(3 * 14, 0.0);
  v[(1 - 1) * 3 + 1] = 1.0;   // (2, 1)
  v[(9 - 1) * 3 + 1] = -2.5;  // (2, 9)
  test::RecordingIo io;
  showRowListing(io, 9, "L       ", v.data(), 3, 14);
  const std::string zero = "  0.0000E+00";
  EXPECT_EQ(io.output, (std::vector<std::string>{
                           "L        --- ROW :     2",
                           "     1  1.0000E+00" + zero + zero + zero + zero + zero + " ",
                           "     9 -2.5000E+00" + zero + zero + zero + zero + zero + " ",
                       }));
  EXPECT_TRUE(io.keyWaits.empty());
}

// Every line counts; past windowLines a key is waited for, after which the window is full again
// one line later. alt-x at a wait ends the listing.
TEST(RowListing, AFullWindowWaitsForAKeyAndAltXEndsTheListing) {
  const std::vector<double> column(10, 1.0);  // ten rows: twenty lines
  struct Case {
    int16_t windowLines;
    std::vector<bool> keys;  // answers at the waits: false is alt-x
    size_t lines, waits;
  } cases[] = {
      {9, {}, 20, 2},  // waits before lines 10 and 19
      {9, {false}, 9, 1},
      {9, {true, false}, 18, 2},
      {19, {}, 20, 1},
  };
  for (const Case& c : cases) {
    test::RecordingIo io;
    io.keyAnswers.assign(c.keys.begin(), c.keys.end());
    showRowListing(io, c.windowLines, "C       ", column.data(), 10, 1);
    EXPECT_EQ(io.output.size(), c.lines) << c.windowLines << " " << c.keys.size();
    EXPECT_EQ(io.keyWaits, std::vector<int>(c.waits, 0)) << c.windowLines << " " << c.keys.size();
  }
}

}  // namespace
}  // namespace zv
