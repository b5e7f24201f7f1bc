#include "executive/paging_file.h"

#include "executive/executive_io.h"

namespace zv {

namespace {

constexpr int64_t kFirstDataRecord = kPagingIndexRecords + 1;
constexpr int16_t kWordsPerRecord = static_cast<int16_t>(kSpoolWordsPerRecord);

std::array<uint8_t, kSpoolRecordBytes> encode(const SpoolWords& words) {
  std::array<uint8_t, kSpoolRecordBytes> bytes{};
  for (size_t i = 0; i < words.size(); ++i) {
    const auto w = static_cast<uint16_t>(words[i]);
    bytes[2 * i] = static_cast<uint8_t>(w & 0xFF);
    bytes[2 * i + 1] = static_cast<uint8_t>(w >> 8);
  }
  return bytes;
}

// Word i of an instruction with its header: wordCount, firstLine, lastLine, then the words.
int16_t headerWord(const Instruction& ins, int i) {
  switch (i) {
    case 0: return ins.wordCount;
    case 1: return ins.firstLine;
    case 2: return ins.lastLine;
    default: return ins.words.at(static_cast<size_t>(i - kInstructionHeaderWords));
  }
}

void setHeaderWord(Instruction& ins, int i, int16_t w) {
  switch (i) {
    case 0: ins.wordCount = w; break;
    case 1: ins.firstLine = w; break;
    case 2: ins.lastLine = w; break;
    default: ins.words.at(static_cast<size_t>(i - kInstructionHeaderWords)) = w;
  }
}

bool sane(const Instruction& ins) { return ins.wordCount >= 0 && ins.wordCount <= kMaxInstructionWords; }

}  // namespace

DirectAccessResult PagingFile::create(const std::filesystem::path& path) {
  decoded_.clear();
  records_.clear();
  changed_.clear();
  stored_ = 0;
  dataHeld_ = kFirstDataRecord;
  nextPosition_ = 1;
  return file_.create(path, kSpoolRecordBytes);
}

DirectAccessResult PagingFile::close() {
  if (file_.isOpen() && !writeBack()) {
    file_.close();
    return DirectAccessResult::failure("the instruction file could not be written");
  }
  return file_.close();
}

SpoolWords& PagingFile::record(int64_t k) {
  auto [it, inserted] = records_.try_emplace(k);
  return it->second;
}

int16_t& PagingFile::entryRecord(int16_t k) {
  const int64_t r = (k - 1) / kPagingEntriesPerRecord + 1;
  const int slot = k - kPagingEntriesPerRecord * static_cast<int>(r - 1);
  return record(r)[static_cast<size_t>(2 * (slot - 1))];
}

int16_t& PagingFile::entryPosition(int16_t k) {
  const int64_t r = (k - 1) / kPagingEntriesPerRecord + 1;
  const int slot = k - kPagingEntriesPerRecord * static_cast<int>(r - 1);
  return record(r)[static_cast<size_t>(2 * (slot - 1) + 1)];
}

bool PagingFile::writeBack() {
  if (!file_.isOpen()) return false;
  bool ok = true;
  for (auto& [k, dirty] : changed_) {
    if (!dirty) continue;
    if (file_.write(k, encode(record(k))))
      dirty = false;
    else
      ok = false;
  }
  return ok && file_.flush();
}

bool PagingFile::storeInstruction(int16_t k, const Instruction& ins, ExecutiveIo& io, int16_t line) {
  decoded_.clear();  // a stored instruction changes what a fetch decodes
  if (k == 0) {
    records_.clear();
    changed_.clear();
    stored_ = 0;
    dataHeld_ = kFirstDataRecord;
    nextPosition_ = 1;
    for (int64_t r = 1; r <= kPagingIndexRecords; ++r) {
      record(r);
      changed_[r] = true;
    }
    if (writeBack()) return true;
    io.reportTranslationError(22, line, 0, "", "");
    return false;
  }
  if (!sane(ins)) {
    io.reportTranslationError(2, line, 0, "I", "");
    return false;
  }
  const int16_t total = static_cast<int16_t>(ins.wordCount + kInstructionHeaderWords);
  if (k > 0) {
    if (k > kMaxStoredInstructions) {
      io.reportTranslationError(2, line, 0, "A", "");
      return false;
    }
    if (k > stored_) stored_ = k;
    entryRecord(k) = static_cast<int16_t>(dataHeld_);
    entryPosition(k) = nextPosition_;
    changed_[(k - 1) / kPagingEntriesPerRecord + 1] = true;
    for (int i = 0; i < total; ++i) {
      wordAt(dataHeld_, nextPosition_) = headerWord(ins, i);
      changed_[dataHeld_] = true;
      if (++nextPosition_ > kWordsPerRecord) {
        ++dataHeld_;
        nextPosition_ = 1;
      }
    }
    return true;
  }
  // Overwrite in place: the stored instruction must have the same length.
  const auto target = static_cast<int16_t>(-k);
  if (target < 1 || target > kMaxStoredInstructions || target > stored_ || entryRecord(target) < kFirstDataRecord ||
      entryPosition(target) < 1 || entryPosition(target) > kWordsPerRecord) {
    io.reportTranslationError(11, line, target, "", "");
    return false;
  }
  int64_t rec = entryRecord(target);
  int16_t position = entryPosition(target);
  if (wordAt(rec, position) != ins.wordCount) {
    io.reportTranslationError(10, line, target, "", "");
    return false;
  }
  for (int i = 0; i < total; ++i) {
    wordAt(rec, position) = headerWord(ins, i);
    changed_[rec] = true;
    if (++position > kWordsPerRecord) {
      ++rec;
      position = 1;
    }
  }
  return true;
}

bool PagingFile::fetchInstruction(int16_t k, Instruction& ins, ExecutiveIo& io) {
  if (k == 0) {
    if (writeBack()) return true;
    io.reportTranslationError(22, ins.firstLine, 0, "", "");
    return false;
  }
  auto refuse = [&] {
    io.reportTranslationError(22, ins.firstLine, 0, "", "");
    return false;
  };
  if (k < 0 || k > stored_) return refuse();
  const auto at = static_cast<size_t>(k - 1);
  if (at < decoded_.size() && decoded_[at]) {
    ins = *decoded_[at];
    return true;
  }
  int64_t rec = entryRecord(k);
  int16_t position = entryPosition(k);
  if (rec < kFirstDataRecord || position < 1 || position > kWordsPerRecord || !records_.contains(rec)) return refuse();
  const int16_t count = wordAt(rec, position);
  if (count < 0 || count > kMaxInstructionWords) return refuse();
  Instruction fetched;
  for (int i = 0; i < count + kInstructionHeaderWords; ++i) {
    if (!records_.contains(rec)) return refuse();
    setHeaderWord(fetched, i, wordAt(rec, position));
    if (++position > kWordsPerRecord) {
      ++rec;
      position = 1;
    }
  }
  if (decoded_.size() <= at) decoded_.resize(at + 1);
  decoded_[at] = fetched;
  ins = fetched;
  return true;
}

}  // namespace zv
