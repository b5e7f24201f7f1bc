#include "platform/headless_console.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/keys.h"

namespace zv {
namespace {

void write(Console& c, int row, int col, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) c.visible()[row][col + i].ch = static_cast<uint8_t>(text[i]);
}

TEST(HeadlessConsole, AKeyWaitIsAnsweredAtOnceWithAltX) {
  std::ostringstream messages;
  HeadlessConsole c(messages);
  EXPECT_EQ(c.getRawKey(), 0);
  EXPECT_EQ(c.getRawKey(), key::AltX);
  EXPECT_EQ(c.getRawKey(), 0);
  EXPECT_EQ(c.keyWaits(), 2);
  EXPECT_EQ(c.getRawKey(), key::AltX);
  // A screen that asks again at every alt-x is given up on, not waited on for ever.
  for (int i = 2; i < HeadlessConsole::kKeyWaitLimit; ++i) {
    EXPECT_EQ(c.getRawKey(), 0);
    EXPECT_EQ(c.getRawKey(), key::AltX);
  }
  EXPECT_THROW(c.getRawKey(), NoKeysToRead);
}

TEST(HeadlessConsole, AMessageOnRow24GoesOutOnceAtTheWaitThatShowsIt) {
  std::ostringstream messages;
  std::ostringstream output;
  HeadlessConsole c(messages, &output);
  output << "before";
  write(c, 23, 0, "not a message");
  c.sleepHundredths(300);
  EXPECT_EQ(messages.str(), "");
  write(c, 24, 4, "ALLOCATION STACK EXCEEDED   ");
  c.sleepHundredths(300);
  c.sleepHundredths(300);  // the row has been taken: no second line
  write(c, 24, 0, "Matrix A        is undefined");
  (void)c.getRawKey();
  EXPECT_EQ(messages.str(), "ALLOCATION STACK EXCEEDED\nMatrix A        is undefined\n");
  for (const Cell& cell : c.visible()[24]) EXPECT_EQ(cell.ch, ' ');
}

}  // namespace
}  // namespace zv
