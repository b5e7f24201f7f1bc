#pragma once
// What the fuzzers share: a working directory for the file under test, a fresh store whose pool
// is filled with a marker, and the checks that every reader must pass whatever
// the file holds: the directory stays consistent and no value outside a new matrix changes.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "exchange/byte_stream.h"
#include "exchange/matrix_sink.h"
#include "exchange/read_matrix.h"
#include "exchange/reader_error.h"
#include "platform/memory_console.h"
#include "store/matrix_directory.h"
#include "store/matrix_file.h"
#include "workbench/workbench.h"

namespace zv::fuzz {

inline constexpr double kMarker = -7.25e21;

// A failed check names its line, so a finding says which rule it broke.
inline void check(bool condition, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "check failed at %s:%d\n", file, line);
  std::abort();
}

// A directory of this process for the file under test, removed when the fuzzer ends.
class ScratchDirectory {
 public:
  ScratchDirectory() : path_(std::filesystem::temp_directory_path() / ("zv-fuzz-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~ScratchDirectory() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline const std::filesystem::path& workDirectory() {
  static const ScratchDirectory dir;
  return dir.path();
}

inline void writeFile(const std::string& name, const uint8_t* data, size_t size) {
  std::ofstream out(workDirectory() / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

struct Bench {
  MemoryConsole console;
  Workbench wb{console, workDirectory()};
  // Pool positions that have held a matrix's values: the only ones a read may leave changed (a
  // matrix written to its file to make room leaves its old values behind).
  std::vector<bool> owned = std::vector<bool>(static_cast<size_t>(wb.store.pool.size()) + 1, false);
  Bench() {
    wb.problem.problemId = {'F', 'Z', 'Z'};
    std::ranges::fill(wb.store.pool.all(), kMarker);
  }
};

// After a read: every user matrix fits the pool's general area, a matrix read in full has its
// nonzero count, a failure leaves no matrix, and the pool outside the matrices holds the marker
// (the storage a failed read claimed and gave back, above the high-water mark, is marked again
// for the next read).
inline void checkStore(Bench& b, ReaderError last, int16_t countBefore) {
  const Store& st = b.wb.store;
  const int16_t count = st.state.matrixCount;
  check(count >= countBefore && count <= countBefore + 1);
  if (last != ReaderError::None) check(count == countBefore);
  std::vector<bool>& owned = b.owned;
  for (int16_t s = 1; s <= count; ++s) {
    const DirectoryRecord& r = st.directory.record(s);
    check(r.rows >= 1 && r.cols >= 1 && r.size == static_cast<int32_t>(r.rows) * r.cols);
    if (r.poolIndex == 0) continue;
    check(r.poolIndex >= 1 && r.poolIndex + r.size - 1 <= st.state.capacity);
    for (int32_t p = r.poolIndex; p < r.poolIndex + r.size; ++p) owned[static_cast<size_t>(p)] = true;
  }
  if (count > countBefore) {
    const DirectoryRecord& r = st.directory.record(count);
    check(r.poolIndex != 0);
    check(r.usedTerms == matrixStatus(st.pool.ptr(r.poolIndex), r.rows, r.cols).nonzeroCount);
  }
  const int32_t checkedUpTo = last == ReaderError::None ? st.pool.size() : st.state.highWater;
  for (int32_t p = 1; p <= checkedUpTo; ++p)
    if (!owned[static_cast<size_t>(p)]) check(st.pool.all()[static_cast<size_t>(p - 1)] == kMarker);
  for (int32_t p = checkedUpTo + 1; p <= st.pool.size(); ++p)
    if (!owned[static_cast<size_t>(p)]) b.wb.store.pool.all()[static_cast<size_t>(p - 1)] = kMarker;
  for (int16_t s = count + 1; s <= kUserSlots; ++s) check(st.directory.record(s) == DirectoryRecord{});
}

// The reader of a format of one matrix per file over the input, twice on the same open file, each
// reading from the file's start as the file manager reads such files: no input may crash it,
// break the directory or store a value outside the new matrix; both readings end alike, and a
// matrix read names no place of an error.
inline void readWholeFileTwice(const uint8_t* data, size_t size, const char* fileName,
                               ReaderError (*read)(ByteSource&, ReadRequest&, MatrixSink&)) {
  writeFile(fileName, data, size);
  Bench b;
  ByteStream in;
  check(in.openForReading(workDirectory() / fileName));
  const char* names[2] = {"FIRST", "SECOND"};
  ReaderError first = ReaderError::None;
  for (int k = 0; k < 2; ++k) {
    const int16_t before = b.wb.store.state.matrixCount;
    ReadRequest request{.internalName = makeName(names[k])};
    ReaderError e = ReaderError::None;
    check(in.rewind());
    {
      ReadMatrix into(b.wb);
      e = read(in, request, into);
    }
    checkStore(b, e, before);
    if (e == ReaderError::None) check(request.where.empty());
    if (k == 0) first = e;
    check(e == first);
  }
}

}  // namespace zv::fuzz
