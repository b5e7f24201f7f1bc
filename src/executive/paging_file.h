#pragma once
// The instruction file PID.INS of a RUN or STEP Analysis: five index records of 32 entries (data
// record and word position of each instruction's first word), then the instructions one after
// another in records of 64 little-endian 16-bit words, continuing from record to record. At most
// 160 instructions. Every record written is also kept in memory, so that fetching an instruction
// while a program runs never reads the file.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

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
  // with `line` as the source line, or as the file's failure when the file refused its records.
  bool storeInstruction(int16_t k, const Instruction& ins, ExecutiveIo& io, int16_t line);
  // k > 0: instruction k into `ins`; k = 0: the held records written back (a file that refuses
  // them is reported as the file's failure, with its reason). A k below 0 or above the number
  // stored, an entry never stored, or a damaged word count: message 22, false.
  bool fetchInstruction(int16_t k, Instruction& ins, ExecutiveIo& io) {
    // An instruction fetched before is taken as it was decoded then (any store forgets them all):
    // a running program fetches the same instructions again and again.
    if (k >= 1 && k < static_cast<int16_t>(decoded_.size()) && k <= stored_) {
      if (const std::optional<Instruction>& held = decoded_[static_cast<size_t>(k)]) {
        copyInstruction(*held, ins);
        return true;
      }
    }
    return decodeInstruction(k, ins, io);
  }

  int16_t instructionsStored() const { return stored_; }

  // `to` becomes `from`, a decoded instruction (its words past the count are zero), at the cost
  // of the instruction's length rather than its capacity: the words are copied in blocks of
  // eight as far as either count reaches, which also zeroes the words `to` used beyond `from`'s.
  static void copyInstruction(const Instruction& from, Instruction& to) {
    constexpr int kBlock = 8;
    const int reach = std::max(std::clamp<int>(from.wordCount, 0, kMaxInstructionWords),
                               std::clamp<int>(to.wordCount, 0, kMaxInstructionWords));
    to.wordCount = from.wordCount;
    to.firstLine = from.firstLine;
    to.lastLine = from.lastLine;
    for (int i = 0; i < reach; i += kBlock) {
      const int at = std::min(i, kMaxInstructionWords - kBlock);  // the last block ends at the last word
      std::copy_n(from.words.data() + at, kBlock, to.words.data() + at);
    }
  }

 private:
  // fetchInstruction for an instruction not decoded since the last store, and for k = 0.
  bool decodeInstruction(int16_t k, Instruction& ins, ExecutiveIo& io);
  // Record k as held in memory (every record is); a record never written reads as zeros.
  SpoolWords& record(int64_t k);
  int16_t& wordAt(int64_t rec, int16_t position) { return record(rec)[static_cast<size_t>(position - 1)]; }
  // The index entry of instruction k (its data record and position words), k in 1..160.
  int16_t& entryRecord(int16_t k);
  int16_t& entryPosition(int16_t k);
  // Writes the changed records to the file and hands them to the system. A failure says why.
  DirectAccessResult writeBack();
  // Reports a failed write back as the file's failure; false.
  bool refused(const DirectAccessResult& result, ExecutiveIo& io) const;

  DirectAccessFile file_;
  std::string name_;  // the file's name, for messages
  int16_t stored_ = 0;
  // Record k held in memory, or null when it was never written.
  const SpoolWords* heldRecord(int64_t k) const {
    return k >= 1 && k < static_cast<int64_t>(held_.size()) && held_[static_cast<size_t>(k)] != 0
               ? &records_[static_cast<size_t>(k)]
               : nullptr;
  }

  // Every record of the file by its number (changed ones reach the file at a flush), and which
  // of them are held: a fetch finds a record without a search.
  std::vector<SpoolWords> records_;
  std::vector<char> held_;
  // The instructions fetched since the last store, by number, as they were decoded.
  std::vector<std::optional<Instruction>> decoded_;
  std::map<int64_t, bool> changed_;        // records changed since they were written
  int64_t dataHeld_ = 6;                   // data record of the next free position
  int16_t nextPosition_ = 1;               // next free word position in it, 1..64
};

}  // namespace zv
