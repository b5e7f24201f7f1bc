#include "store/restart_file.h"

#include <cstring>
#include <optional>
#include <string_view>

#include "platform/record_file.h"
#include "screen/config_settings.h"
#include "screen/screen.h"
#include "screen/text_tools.h"
#include "store/matrix_directory.h"
#include "store/pool_size.h"
#include "store/problem_state.h"
#include "store/store.h"

namespace zv {

namespace {

constexpr size_t kSettingsBytes = 9;
constexpr size_t kCountBytes = 2;
constexpr size_t kMatrixRecordBytes = 8 + DirectoryRecord::kEncodedSize;
constexpr size_t kPoolRecordBytes = 8;
constexpr std::string_view kPoolTag = "POOL";
// Records after the matrix records are short; a longer one is no record of this file's.
constexpr size_t kLongestTrailingRecord = 4096;

std::string restartFileName(StoreContext ctx) {
  return problemFileName(ctx.problem, ProblemFile::Restart).value_or("");
}

// A record that could describe a matrix of this program: one with values, or a named slot that
// has none yet (no shape, no terms, no form).
bool plausible(const DirectoryRecord& r) {
  if (r.rows < 0 || r.cols < 0 || r.size != static_cast<int32_t>(r.rows) * r.cols) return false;
  if (r.size == 0) return r.usedTerms == 0 && r.form >= 0 && r.form <= matrix_form::Symmetric;
  return r.usedTerms >= 0 && r.usedTerms <= r.size && r.form >= matrix_form::Rectangular &&
         r.form <= matrix_form::Symmetric;
}

// The pool size follows the matrix records only when it is not the default, so a problem of the
// default size keeps the plain layout, and a reader of that layout stops before the record.
std::optional<std::vector<uint8_t>> poolRecord(int32_t poolSize) {
  if (poolSize == kDefaultPoolSize) return std::nullopt;
  std::vector<uint8_t> rec(kPoolRecordBytes);
  std::memcpy(rec.data(), kPoolTag.data(), kPoolTag.size());
  putLe32(rec.data() + kPoolTag.size(), poolSize);
  return rec;
}

// What a record read after the matrix records says of the pool: its size, or a record that is
// none (damaged, or another program's).
RestartPoolRecord poolRecordOf(RecordStatus status, const std::vector<uint8_t>& r) {
  RestartPoolRecord p;
  p.kind = RestartPoolRecord::Kind::Foreign;
  if (status != RecordStatus::Ok || r.size() != kPoolRecordBytes ||
      std::memcmp(r.data(), kPoolTag.data(), kPoolTag.size()) != 0)
    return p;
  const int32_t size = getLe32(&r[kPoolTag.size()]);
  if (!isPoolSize(size)) return p;
  p.kind = RestartPoolRecord::Kind::Size;
  p.size = size;
  return p;
}

}  // namespace

std::vector<std::vector<uint8_t>> restartRecords(StoreContext ctx) {
  std::vector<std::vector<uint8_t>> records;
  std::vector<uint8_t> settings(kSettingsBytes);
  putLe16(&settings[0], ctx.config.letterColour);
  putLe16(&settings[2], ctx.config.backgroundColour);
  putLe16(&settings[4], ctx.config.linesPerPage);
  putLe16(&settings[6], ctx.config.columnsPerPage);
  settings[8] = static_cast<uint8_t>(ctx.problem.formFeedChar);
  records.push_back(std::move(settings));
  // A slot that holds nothing has no file, so the next start-up could only report it as gone.
  int16_t kept = 0;
  for (int s = 1; s <= ctx.store.state.matrixCount; ++s)
    if (!holdsNothing(ctx.store.directory.record(s))) ++kept;
  std::vector<uint8_t> count(kCountBytes);
  putLe16(count.data(), kept);
  records.push_back(std::move(count));
  for (int s = 1; s <= ctx.store.state.matrixCount; ++s) {
    const MatrixSlot& m = ctx.store.directory.slot(s);
    if (holdsNothing(m.record)) continue;
    std::vector<uint8_t> rec(kMatrixRecordBytes);
    std::memcpy(rec.data(), m.name.data(), 8);
    const auto encoded = m.record.encode();
    std::memcpy(rec.data() + 8, encoded.data(), encoded.size());
    records.push_back(std::move(rec));
  }
  if (std::optional<std::vector<uint8_t>> pool = poolRecord(ctx.problem.poolSize))
    records.push_back(std::move(*pool));
  return records;
}

bool writeRestartFile(StoreContext ctx, const std::filesystem::path& file, std::string& why) {
  RecordFileWriter out;
  bool ok = out.open(ctx.files, file);
  for (const std::vector<uint8_t>& record : restartRecords(ctx)) ok = ok && out.write(record);
  ok = out.finish(true) && ok;
  if (!ok) why = out.error().empty() ? "write error" : out.error();
  return ok;
}

RestartContents readRestartFile(StoreContext ctx) {
  const std::string fileName = restartFileName(ctx);
  if (fileName.empty()) {
    RestartContents c;
    c.damaged = true;
    return c;
  }
  return readRestartFile(ctx.workDir / fileName);
}

RestartContents readRestartFile(const std::filesystem::path& file) {
  RestartContents c;
  RecordFileReader in;
  if (!in.open(file)) {
    c.damaged = true;
    return c;
  }
  std::vector<uint8_t> r;
  if (in.next(r, kSettingsBytes) != RecordStatus::Ok || r.size() != kSettingsBytes) {
    c.damaged = true;
    return c;
  }
  const int16_t letter = getLe16(&r[0]);
  const int16_t background = getLe16(&r[2]);
  const int16_t lines = getLe16(&r[4]);
  const int16_t columns = getLe16(&r[6]);
  // Settings outside the ranges the Configuration screen allows are not used.
  if (letter >= 0 && letter <= 15 && background >= 0 && background <= 7 && letter != background && lines >= 10 &&
      lines <= 60 && columns >= 40 && columns <= 132) {
    c.settingsRead = true;
    c.letterColour = letter;
    c.backgroundColour = background;
    c.linesPerPage = lines;
    c.columnsPerPage = columns;
    c.formFeedChar = static_cast<char>(r[8]);
  } else {
    c.damaged = true;
  }
  if (in.next(r, kCountBytes) != RecordStatus::Ok || r.size() != kCountBytes) {
    c.damaged = true;
    return c;
  }
  const int16_t n = getLe16(&r[0]);
  if (n < 0 || n > kUserSlots) {
    c.damaged = true;
    return c;
  }
  for (int k = 0; k < n; ++k) {
    if (in.next(r, kMatrixRecordBytes) != RecordStatus::Ok || r.size() != kMatrixRecordBytes) {
      c.damaged = true;
      return c;
    }
    RestartRecord rr;
    std::memcpy(rr.name.data(), r.data(), 8);
    rr.record = DirectoryRecord::decode(std::span<const uint8_t, DirectoryRecord::kEncodedSize>(r.data() + 8, 32));
    if (!plausible(rr.record)) {
      c.damaged = true;
      continue;
    }
    c.records.push_back(rr);
  }
  // The first record after them may be the pool's; the rest is not this reader's, but it must be
  // whole records to the end of the file.
  RecordStatus rest = in.next(r, kLongestTrailingRecord);
  if (rest != RecordStatus::End) c.pool = poolRecordOf(rest, r);
  while (rest == RecordStatus::Ok) rest = in.next(r, kLongestTrailingRecord);
  c.whole = rest == RecordStatus::End;
  return c;
}

RestartPoolRecord readRestartPoolRecord(StoreContext ctx) { return readRestartFile(ctx).pool; }

bool readsAsRestartFile(const std::filesystem::path& file) {
  RecordFileReader in;
  if (!in.open(file)) return false;
  std::vector<uint8_t> r;
  if (in.next(r, kSettingsBytes) != RecordStatus::Ok || r.size() != kSettingsBytes) return false;
  if (in.next(r, kCountBytes) != RecordStatus::Ok || r.size() != kCountBytes) return false;
  const int16_t n = getLe16(&r[0]);
  return n >= 0 && n <= kUserSlots;
}

}  // namespace zv
