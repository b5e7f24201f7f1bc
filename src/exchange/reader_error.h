#pragma once
// The errors of the exchange-file readers and the file manager's display of them: error k is
// shown as number 250 + k with its message.

#include <cstdint>
#include <string>
#include <string_view>

namespace zv {

struct Workbench;

enum class ReaderError : int16_t {
  None = 0,     // the matrix was read
  Complex = 1,  // the file holds a complex matrix
  BadSize = 2,  // rows or columns below 1 or beyond 32767
  TooManyMatrices = 3,
  NoMemory = 4,      // the pool has no room for the values
  PrematureEnd = 5,  // the file ends inside a matrix; for card decks also a card that cannot be read
  ReadError = 6,     // the file cannot be read
  NotAWorksheet = 7,
  Declined = -1,  // the user did not want the matrix found; nothing is shown
};

// The message of error k (1..7).
std::string_view readerErrorMessage(ReaderError error);

// The message without its closing "%", followed by the place in the file the reader named, when
// it named one: "READ ERROR OCCURRED WHILE PROCESSING FILE: ROW 2, COLUMN 3".
std::string readerErrorText(ReaderError error, std::string_view where = {});

// "*** ERROR 25k" at row 23 and the message (readerErrorText) at row 24, both in reverse colours,
// for 5 seconds.
void fileManagerError(Workbench& wb, ReaderError error, std::string_view where = {});

}  // namespace zv
