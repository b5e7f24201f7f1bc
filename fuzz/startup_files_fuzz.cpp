// A problem's files as a start-up finds them: the restart file FZZ.RST and the matrix files
// A.FZZ, B.FZZ and C.FZZ, cut from the input at each "ZVFILE--". The run starts, loads every
// matrix, quits keeping the problem and starts again. No input may crash it, leave a directory
// record outside the pool or lose a matrix that loaded: it comes back with the same size and the
// same values bit for bit. When the input's first byte is 1 modulo 8, both runs ask for a pool
// that holds a row of 32767 columns, and the first run also makes such a row W of values taken
// from the input, which must come back the same way.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "exchange_fuzz_support.h"
#include "shell/quit_module.h"
#include "shell/start_up.h"
#include "store/store_services.h"

namespace {

using namespace zv;

constexpr std::string_view kSeparator = "ZVFILE--";
const char* const kFileNames[] = {"FZZ.RST", "A.FZZ", "B.FZZ", "C.FZZ"};

void clearWorkDirectory() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(fuzz::workDirectory(), ec))
    std::filesystem::remove_all(entry.path(), ec);
}

void writeFiles(std::string_view input) {
  size_t start = 0;
  for (const char* name : kFileNames) {
    if (start > input.size()) break;
    size_t end = input.find(kSeparator, start);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view part = input.substr(start, end - start);
    fuzz::writeFile(name, reinterpret_cast<const uint8_t*>(part.data()), part.size());
    start = end + kSeparator.size();
  }
}

// The pool a restart file remembers is made up to this size; a larger one is what a small machine
// cannot give (the problem opens with 5000 values), so no input makes a run take gigabytes.
constexpr uint64_t kMachineBytes = uint64_t{64} << 20;

// A pool with room for the widest matrix a file holds, 1 x 32767, beside the others.
constexpr int32_t kWidePool = 65536;
constexpr int16_t kWidest = 32767;

struct Run {
  MemoryConsole console;
  Workbench wb{console, fuzz::workDirectory()};
  explicit Run(bool widePool) {
    wb.machineMemory = kMachineBytes;
    if (widePool) wb.poolSizeAsked = kWidePool;
    console.type("FZZ\r");
    startUp(wb);
  }
};

// Adds W, 1 x 32767, with values made of the input's bytes (any bits, NaNs and infinities too);
// nothing when the problem has no room for it (a hundred matrices, or a W of its own already).
void addWideRow(Workbench& wb, std::string_view input) {
  const MatrixName name = makeName("W");
  if (findMatrix(wb.store.directory, wb.store.state.matrixCount, name) != 0) return;
  int16_t slot = 0;
  if (prepareNewMatrix(wb, name, 1, kWidest, slot) != CreateResult::Ok) return;
  double* values = wb.store.pool.ptr(wb.store.directory.record(slot).poolIndex);
  for (int32_t k = 0; k < kWidest; ++k) {
    uint64_t bits = 0;
    for (size_t b = 0; b < sizeof bits && !input.empty(); ++b)
      bits |= uint64_t{static_cast<uint8_t>(input[(static_cast<size_t>(k) * 8 + b) % input.size()])} << (8 * b);
    bits ^= static_cast<uint64_t>(k) * 0x9E3779B97F4A7C15u;  // the row is not one value repeated
    std::memcpy(&values[k], &bits, sizeof bits);
  }
  commitNewMatrix(wb, slot);
}

// The directory right after a start-up: only the listed files' names (and the wide row W a run
// before kept), each once, none in memory.
void checkStartedDirectory(const Workbench& wb, bool rowKept) {
  const StoreState& st = wb.store.state;
  fuzz::check(st.matrixCount >= 0 && st.matrixCount <= (rowKept ? 4 : 3));
  for (int16_t s = 1; s <= st.matrixCount; ++s) {
    const MatrixSlot& m = wb.store.directory.slot(s);
    const std::string_view name = shortName(m.name);
    fuzz::check(name == "A" || name == "B" || name == "C" || (rowKept && name == "W"));
    for (int16_t t = 1; t < s; ++t) fuzz::check(wb.store.directory.slot(t).name != m.name);
    fuzz::check(m.record.poolIndex == 0 && m.record.fileState == file_state::OnFile);
  }
  for (int16_t s = static_cast<int16_t>(st.matrixCount + 1); s <= kUserSlots; ++s)
    fuzz::check(wb.store.directory.record(s) == DirectoryRecord{});
}

// Matrices in memory lie inside the general area of the pool and do not overlap.
void checkResidentBlocks(const Workbench& wb) {
  const StoreState& st = wb.store.state;
  std::vector<bool> used(static_cast<size_t>(wb.store.pool.size()) + 1, false);
  for (int16_t s = 1; s <= st.matrixCount; ++s) {
    const DirectoryRecord& r = wb.store.directory.record(s);
    if (r.poolIndex == 0) continue;
    fuzz::check(r.rows >= 1 && r.cols >= 1 && r.size == static_cast<int32_t>(r.rows) * r.cols);
    fuzz::check(r.poolIndex >= 1 && r.poolIndex + r.size - 1 <= st.capacity);
    for (int32_t p = r.poolIndex; p < r.poolIndex + r.size; ++p) {
      fuzz::check(!used[static_cast<size_t>(p)]);
      used[static_cast<size_t>(p)] = true;
    }
  }
}

struct Loaded {
  DirectoryRecord record;
  std::vector<uint8_t> bytes;  // the values as stored, so a NaN compares too
};

// Loads every matrix of the directory; returns those that loaded, by name.
std::map<std::string, Loaded> loadEvery(Workbench& wb) {
  std::map<std::string, Loaded> loaded;
  for (int16_t s = 1; s <= wb.store.state.matrixCount; ++s) {
    const LoadResult result = bringIntoMemory(wb, s, false);
    checkResidentBlocks(wb);
    if (result != LoadResult::Ok) continue;
    const MatrixSlot& m = wb.store.directory.slot(s);
    Loaded l{m.record, std::vector<uint8_t>(static_cast<size_t>(m.record.size) * sizeof(double))};
    std::memcpy(l.bytes.data(), wb.store.pool.ptr(m.record.poolIndex), l.bytes.size());
    loaded[std::string(shortName(m.name))] = std::move(l);
  }
  return loaded;
}

// A loaded matrix's record tells the truth about its values: its nonzero count and form are
// those of the values, whatever the files claimed. Such a record is what the quit keeps.
void checkRecordTrueToValues(const Loaded& l) {
  std::vector<double> values(l.bytes.size() / sizeof(double));
  std::memcpy(values.data(), l.bytes.data(), l.bytes.size());
  const MatrixStatus status = matrixStatus(values.data(), l.record.rows, l.record.cols);
  fuzz::check(l.record.usedTerms == status.nonzeroCount && l.record.form == status.form);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  clearWorkDirectory();
  writeFiles(std::string_view(reinterpret_cast<const char*>(data), size));

  const bool wide = size > 0 && (data[0] & 7) == 1;
  std::map<std::string, Loaded> first;
  {
    Run run(wide);
    checkStartedDirectory(run.wb, false);
    if (wide) addWideRow(run.wb, std::string_view(reinterpret_cast<const char*>(data), size));
    first = loadEvery(run.wb);
    if (wide) fuzz::check(run.wb.store.state.matrixCount == kUserSlots || first.count("W") == 1);
    run.console.type("\r");
    fuzz::check(quitModule(run.wb));
  }
  Run again(wide);
  checkStartedDirectory(again.wb, wide);
  const std::map<std::string, Loaded> second = loadEvery(again.wb);
  for (const auto& [name, was] : first) {
    checkRecordTrueToValues(was);
    const auto now = second.find(name);
    fuzz::check(now != second.end());
    fuzz::check(now->second.record.rows == was.record.rows && now->second.record.cols == was.record.cols);
    fuzz::check(now->second.bytes == was.bytes);
    fuzz::check(now->second.record.usedTerms == was.record.usedTerms && now->second.record.form == was.record.form);
  }
  return 0;
}
