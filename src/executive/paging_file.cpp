/*
 * Holds a program's instructions as 16-bit words in memory records and writes the changed records
 * to a direct access file. Storing an instruction sets its index entry, lays its words down and
 * marks the records changed; they reach the file later, when instruction 0 is fetched or the file
 * is closed. Fetching follows the same index through the held records and keeps a decoded copy,
 * which any later store drops. After create, storing instruction 0 writes the empty index before
 * the instructions follow.
 */
#include "executive/paging_file.h"

#include "executive/executive_io.h"
#include "executive/messages.h"

#include <algorithm>
#include <array>

namespace zv {

namespace {

// Data starts at record 6, after the five index records, so an index entry below 6 marks an
// instruction that was never stored.
constexpr int64_t kFirstDataRecord = kPagingIndexRecords + 1;
constexpr int16_t kWordsPerRecord = static_cast<int16_t>(kSpoolWordsPerRecord);

// Low byte first whatever the machine's own order: 0x1234 becomes 0x34, 0x12. The cast to unsigned
// keeps the shift well defined for negative words.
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

bool sane(const Instruction& ins) { return ins.wordCount >= 0 && ins.wordCount <= kMaxInstructionWords; }

}  // namespace

DirectAccessResult PagingFile::create(const std::filesystem::path& path) {
  records_.clear();
  held_.clear();
  changed_.clear();
  decoded_.clear();
  stored_ = 0;
  dataHeld_ = kFirstDataRecord;
  nextPosition_ = 1;
  name_ = path.filename().string();
  return file_.create(path, kSpoolRecordBytes);
}

DirectAccessResult PagingFile::close() {
  if (!file_.isOpen()) return file_.close();
  // The file is closed even when the last records cannot be written, and that write failure is
  // what the caller gets.
  if (const DirectAccessResult written = writeBack(); !written) {
    file_.close();
    return written;
  }
  return file_.close();
}

// The result is false in every case, so a caller can report and return in one statement.
bool PagingFile::refused(const DirectAccessResult& result, ExecutiveIo& io) const {
  io.reportFileFailure("Cannot write " + name_ + ": " + result.reason);
  return false;
}

// Growing the vector can move the records, so a returned reference must not be kept across a call
// for a higher number. A mere look through here also marks the record as held, which is why
// decoding uses heldRecord instead.
SpoolWords& PagingFile::record(int64_t k) {
  const auto at = static_cast<size_t>(std::max<int64_t>(k, 0));
  if (at >= records_.size()) {
    records_.resize(at + 1, SpoolWords{});
    held_.resize(at + 1, 0);
  }
  held_[at] = 1;
  return records_[at];
}

// Instruction 32 has the last entry of record 1, words 62 and 63 counted from 0; instruction 33
// gives r = 2, slot = 1 and words 0 and 1.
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

DirectAccessResult PagingFile::writeBack() {
  if (!file_.isOpen()) return DirectAccessResult::failure("the file is not open");
  for (auto& [k, dirty] : changed_) {
    if (!dirty) continue;
    if (const DirectAccessResult written = file_.write(k, encode(record(k))); !written) return written;
    // Cleared only once the record is written, so after a failure this record and those behind it
    // are tried again next time.
    dirty = false;
  }
  return file_.flush();
}

bool PagingFile::storeInstruction(int16_t k, const Instruction& ins, ExecutiveIo& io, int16_t line) {
  // Dropped before anything else, because even an overwrite in place would leave an old decoded
  // copy behind.
  decoded_.clear();
  if (k == 0) {
    records_.clear();
    held_.clear();
    changed_.clear();
    stored_ = 0;
    dataHeld_ = kFirstDataRecord;
    nextPosition_ = 1;
    // Touching each index record makes it held and zero, so the file gets a complete empty index
    // at once.
    for (int64_t r = 1; r <= kPagingIndexRecords; ++r) {
      record(r);
      changed_[r] = true;
    }
    if (const DirectAccessResult written = writeBack(); !written) return refused(written, io);
    return true;
  }
  if (!sane(ins)) {
    io.reportTranslationError(translation_message::TableLengthExceeded, line, 0, "I", "");
    return false;
  }
  const int16_t total = static_cast<int16_t>(ins.wordCount + kInstructionHeaderWords);
  if (k > 0) {
    if (k > kMaxStoredInstructions) {
      io.reportTranslationError(translation_message::TableLengthExceeded, line, 0, "A", "");
      return false;
    }
    // Numbers may be stored with gaps: a skipped one counts as within range but its zero entry is
    // refused on fetch.
    if (k > stored_) stored_ = k;
    // Words are always appended, so storing a number again points its entry at the new copy and
    // leaves the old words unused.
    entryRecord(k) = static_cast<int16_t>(dataHeld_);
    entryPosition(k) = nextPosition_;
    changed_[(k - 1) / kPagingEntriesPerRecord + 1] = true;
    for (int i = 0; i < total; ++i) {
      wordAt(dataHeld_, nextPosition_) = headerWord(ins, i);
      changed_[dataHeld_] = true;
      // With 10 words from position 60, the 13 words in all fill 60 to 64, run on into 1 to 8 of
      // the next record, and leave position 9 free.
      if (++nextPosition_ > kWordsPerRecord) {
        ++dataHeld_;
        nextPosition_ = 1;
      }
    }
    return true;
  }
  // Overwrite in place: the stored instruction must have the same length.
  const auto target = static_cast<int16_t>(-k);
  // The range tests come first, since the index lookups are only valid for 1 to 160.
  if (target < 1 || target > kMaxStoredInstructions || target > stored_ || entryRecord(target) < kFirstDataRecord ||
      entryPosition(target) < 1 || entryPosition(target) > kWordsPerRecord) {
    io.reportTranslationError(translation_message::NoOriginalStored, line, target, "", "");
    return false;
  }
  int64_t rec = entryRecord(target);
  int16_t position = entryPosition(target);
  // A shorter instruction is refused as well as a longer one, so the words of the neighbours stay
  // untouched.
  if (wordAt(rec, position) != ins.wordCount) {
    io.reportTranslationError(translation_message::UpdateExceedsOriginal, line, target, "", "");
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

bool PagingFile::decodeInstruction(int16_t k, Instruction& ins, ExecutiveIo& io) {
  if (k == 0) {
    if (const DirectAccessResult written = writeBack(); !written) return refused(written, io);
    return true;
  }
  // The line reported is the one ins still holds from the caller, as nothing has been decoded yet.
  auto refuse = [&] {
    io.reportTranslationError(translation_message::IllegalInstruction, ins.firstLine, 0, "", "");
    return false;
  };
  if (k < 1 || k > stored_) return refuse();
  // Sized for every stored number at once. An entry left empty by a refusal sends the next fetch
  // through here again.
  if (decoded_.size() <= static_cast<size_t>(k)) decoded_.resize(static_cast<size_t>(stored_) + 1);
  // Decoded from the records; `ins` is written only when the whole instruction is held.
  const SpoolWords* index = heldRecord((k - 1) / kPagingEntriesPerRecord + 1);
  if (index == nullptr) return refuse();
  const auto entry = static_cast<size_t>(2 * ((k - 1) % kPagingEntriesPerRecord));
  const int64_t first = (*index)[entry];
  const int16_t position = (*index)[entry + 1];
  if (first < kFirstDataRecord || position < 1 || position > kWordsPerRecord) return refuse();
  const SpoolWords* held = heldRecord(first);
  if (held == nullptr) return refuse();
  const int16_t count = (*held)[static_cast<size_t>(position - 1)];
  if (count < 0 || count > kMaxInstructionWords) return refuse();
  const int total = count + kInstructionHeaderWords;
  // The header and up to 100 words span at most three consecutive records.
  std::array<const SpoolWords*, 3> spans{held};
  // The worst case, 103 words from position 64, gives (63 + 102) / 64 = 2, so three records. All
  // are checked before any word is copied.
  const int64_t last = first + (position - 1 + total - 1) / kWordsPerRecord;
  for (int64_t r = first + 1; r <= last; ++r)
    if ((spans[static_cast<size_t>(r - first)] = heldRecord(r)) == nullptr) return refuse();
  // The words run on from record to record: each record's part is copied in one piece.
  size_t offset = static_cast<size_t>(position - 1);
  size_t part = 0;
  // offset and part carry over from one call to the next, so the words continue where the header
  // ended, even if the header itself crosses a record boundary.
  const auto take = [&](int16_t* to, size_t n) {
    constexpr auto kWords = static_cast<size_t>(kWordsPerRecord);
    while (n > 0) {
      const size_t chunk = std::min(n, kWords - offset);
      std::copy_n(spans[part]->data() + offset, chunk, to);
      to += chunk;
      n -= chunk;
      offset += chunk;
      if (offset == kWords) {
        offset = 0;
        ++part;
      }
    }
  };
  std::array<int16_t, kInstructionHeaderWords> header{};
  take(header.data(), header.size());
  // A newly built Instruction takes the words, since copyInstruction relies on zeros past the
  // count.
  Instruction& decoded = decoded_[static_cast<size_t>(k)].emplace();
  decoded.wordCount = count;
  decoded.firstLine = header[1];
  decoded.lastLine = header[2];
  take(decoded.words.data(), static_cast<size_t>(count));
  ins = decoded;
  return true;
}

}  // namespace zv
