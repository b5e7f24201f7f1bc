// Stand-ins for the controller, the executor and the instruction file, so that the Analysis
// frame links on its own. Deleted when the real ones arrive.

#include "executive/analysis.h"
#include "executive/executive_controller.h"
#include "executive/executive_io.h"
#include "executive/paging_file.h"

namespace zv {

int16_t ExecutiveController::run(int16_t /*status*/) {
  static_cast<void>(an_);
  return -1;
}

bool ExecutiveController::translateStatement() { return false; }

DirectAccessResult PagingFile::create(const std::filesystem::path& path) {
  stored_ = 0;
  return file_.create(path, kSpoolRecordBytes);
}

DirectAccessResult PagingFile::close() { return file_.close(); }

// Held in memory only: instruction k in records 2k and 2k + 1 (header and words).
bool PagingFile::storeInstruction(int16_t k, const Instruction& ins, ExecutiveIo& /*io*/, int16_t /*line*/) {
  if (k == 0) {
    records_.clear();
    stored_ = 0;
    return true;
  }
  const int16_t n = static_cast<int16_t>(k < 0 ? -k : k);
  if (n > kMaxStoredInstructions) return false;
  SpoolWords head{};
  SpoolWords rest{};
  head[0] = ins.wordCount;
  head[1] = ins.firstLine;
  head[2] = ins.lastLine;
  for (int i = 0; i < kMaxInstructionWords; ++i) {
    const int16_t w = ins.words[static_cast<size_t>(i)];
    if (i < 61) head[static_cast<size_t>(i + 3)] = w;
    else rest[static_cast<size_t>(i - 61)] = w;
  }
  records_[2 * n] = head;
  records_[2 * n + 1] = rest;
  if (k > 0 && n > stored_) stored_ = n;
  return true;
}

bool PagingFile::fetchInstruction(int16_t k, Instruction& ins, ExecutiveIo& io) {
  if (k == 0) return true;
  const auto head = records_.find(2 * k);
  if (k < 0 || k > stored_ || head == records_.end()) {
    io.reportTranslationError(22, ins.firstLine, 0, "", "");
    return false;
  }
  const SpoolWords& rest = records_.at(2 * k + 1);
  ins.wordCount = head->second[0];
  ins.firstLine = head->second[1];
  ins.lastLine = head->second[2];
  for (int i = 0; i < kMaxInstructionWords; ++i)
    ins.words[static_cast<size_t>(i)] =
        i < 61 ? head->second[static_cast<size_t>(i + 3)] : rest[static_cast<size_t>(i - 61)];
  return true;
}

}  // namespace zv
