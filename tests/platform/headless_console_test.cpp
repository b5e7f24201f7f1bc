#include "platform/headless_console.h"

#include <gtest/gtest.h>

#include <csignal>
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

// After a stop signal has ended the run, the keep that follows still tells on the error stream
// what it could not write: its timed waits do not raise the stop again (key waits and polls do).
TEST(HeadlessConsole, AfterTheStopTheKeepsMessagesGoOutAndItsWaitsGoOn) {
  std::ostringstream messages;
  StopSignals stops;
  HeadlessConsole c(messages, nullptr, &stops);
  std::raise(SIGTERM);
  EXPECT_THROW(c.pollInput(), ConsoleClosed);
  write(c, 24, 0, "Cannot write Q.ABC: No space left on device");
  EXPECT_NO_THROW(c.sleepHundredths(300));
  EXPECT_EQ(messages.str(), "Cannot write Q.ABC: No space left on device\n");
  EXPECT_THROW(c.pollInput(), ConsoleClosed);
  EXPECT_THROW(c.getRawKey(), ConsoleClosed);
}

}  // namespace
}  // namespace zv
