#pragma once
// The instruction file PID.INS of a RUN or STEP Analysis: five index records of 32 entries (data
// record and word position of each instruction's first word), then the instructions one after
// another in records of 64 little-endian 16-bit words, continuing from record to record. At most
// 160 instructions. Every record written is also kept in memory, so that fetching an instruction
// while a program runs never reads the file.

#include <cstdint>
#include <filesystem>
#include <map>

#include "executive/instruction.h"
#include "executive/spool_file.h"
#include "platform/direct_access_file.h"

namespace zv {

class ExecutiveIo;

inline constexpr int16_t kPagingIndexRecords = 5;
inline constexpr int16_t kPagingEntriesPerRecord = 32;
inline constexpr int16_t kMaxStoredInstructions = kPagingIndexRecords * kPagingEntriesPerRecord;

class PagingFile {
 public:
  DirectAccessResult create(const std::filesystem::path& path);
  DirectAccessResult close();
  bool isOpen() const { return file_.isOpen(); }

  // k = 0: initialise the file; k > 0: store `ins` as instruction k; k < 0: overwrite instruction
  // -k in place with `ins`. False when it failed; the failure was reported (messages 2 "A", 10, 11)
  // with `line` as the source line.
  bool storeInstruction(int16_t k, const Instruction& ins, ExecutiveIo& io, int16_t line);
  // k > 0: instruction k into `ins`; k = 0: the held records written back. A k below 0 or above
  // the number stored, an entry never stored, or a damaged word count: message 22, false.
  bool fetchInstruction(int16_t k, Instruction& ins, ExecutiveIo& io);

  int16_t instructionsStored() const { return stored_; }

 private:
  DirectAccessFile file_;
  int16_t stored_ = 0;
  // The implementation keeps the held index and data records, the next free position, the
  // changed flag and the in-memory copy of every record it wrote.
  std::map<int64_t, SpoolWords> records_;
  int64_t indexHeld_ = 1;
  int64_t dataHeld_ = 6;
  int16_t nextPosition_ = 1;
  bool changed_ = false;
};

}  // namespace zv
