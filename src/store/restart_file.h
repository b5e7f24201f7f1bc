#pragma once
// PID.RST: the settings and the directory records carried from one run of a problem to the next.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "store/directory_record.h"
#include "store/store_context.h"
#include "store/value_pool.h"

namespace zv {

// The records of PID.RST, in their order, from the current settings and user slots
// 1..matrixCount, leaving out the slots that hold no values and have no file, then the problem's
// pool size when it is not 5000. Every file that is to become PID.RST is written from these.
std::vector<std::vector<uint8_t>> restartRecords(StoreContext ctx);

// Writes the restart records to `file` (the keep's hidden keep file, later renamed over PID.RST)
// in place and syncs it. False with the system's reason in `why`.
bool writeRestartFile(StoreContext ctx, const std::filesystem::path& file, std::string& why);

struct RestartRecord {
  MatrixName name;
  DirectoryRecord record;
};

// The record after the last matrix record of PID.RST: 8 bytes, "POOL" and the pool size the
// problem remembers as a little-endian 32-bit integer.
struct RestartPoolRecord {
  enum class Kind {
    None,     // no such record: no file, a file of the plain layout, or one damaged before its end
    Size,     // a pool size of 5000 to 500,000,000 values, in `size`
    Foreign,  // a record that is not a pool size (damaged, or written by another program)
  };
  Kind kind = Kind::None;
  int32_t size = kDefaultPoolSize;
};
struct RestartContents {
  bool settingsRead = false;  // the settings record was read and its values are in range
  int16_t letterColour = 7, backgroundColour = 0, linesPerPage = 60, columnsPerPage = 132;
  char formFeedChar = '1';
  std::vector<RestartRecord> records;  // the matrix records that could be read whole
  bool damaged = false;                // something in the file could not be used
  // Every record of the file was read to its end and none was cut off or mismatched: the file
  // was written whole.
  bool whole = false;
  RestartPoolRecord pool;  // the record after the matrix records
};

// Reads PID.RST as far as it can be read safely: the records up to its last matrix record, and
// the pool record after them.
RestartContents readRestartFile(StoreContext ctx);
// Reads a file of the restart file's layout the same way.
RestartContents readRestartFile(const std::filesystem::path& file);

// The pool record of PID.RST alone (readRestartFile's `pool`).
RestartPoolRecord readRestartPoolRecord(StoreContext ctx);

// True when the file begins as a restart file does: its settings record, then a count of 0 to
// 100 matrix records, whatever its name and whatever follows.
bool readsAsRestartFile(const std::filesystem::path& file);

}  // namespace zv
