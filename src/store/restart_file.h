#pragma once
// PID.RST: the settings and the directory records carried from one run of a problem to the next.

#include <string>
#include <vector>

#include "store/directory_record.h"
#include "store/store_context.h"

namespace zv {

// Writes PID.RST from the current settings and user slots 1..matrixCount, leaving out the slots
// that hold no values and have no file. On failure a message has been shown and the previous file
// is unchanged.
bool writeRestartFile(StoreContext ctx);

struct RestartRecord {
  MatrixName name;
  DirectoryRecord record;
};

struct RestartContents {
  bool settingsRead = false;  // the settings record was read and its values are in range
  int16_t letterColour = 7, backgroundColour = 0, linesPerPage = 60, columnsPerPage = 132;
  char formFeedChar = '1';
  std::vector<RestartRecord> records;  // the matrix records that could be read whole
  bool damaged = false;                // something in the file could not be used
};

// Reads PID.RST as far as it can be read safely.
RestartContents readRestartFile(StoreContext ctx);

}  // namespace zv
