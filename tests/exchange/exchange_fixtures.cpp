/*
 * Implements the test doubles and pool checks that the exchange tests share. RecordingSink keeps
 * one matrix in memory and counts misplaced values instead of failing, and ZeroBytes hands out
 * zeros while counting them. The remaining functions look into a started problem's pool and
 * directory, where positions and slots count from 1 and 0 means none.
 */
#include "exchange_fixtures.h"

#include <algorithm>

#include "store/column_major.h"
#include "store/matrix_directory.h"

namespace zv::test {

ReaderError RecordingSink::start(const MatrixName& n, int32_t r, int32_t c) {
  // The product is formed in 64 bits, as 70000 x 70000 would overflow 32. A refusal leaves the
  // earlier recording unchanged.
  if (int64_t{r} * c > capacity) return ReaderError::NoMemory;
  name = n;
  rows = r;
  cols = c;
  values.assign(static_cast<size_t>(r) * static_cast<size_t>(c), 0.0);
  ++created;
  return ReaderError::None;
}

double* RecordingSink::element(int32_t i, int32_t j) {
  if (created == 0 || i < 1 || i > rows || j < 1 || j > cols) {
    ++outside;
    return nullptr;
  }
  // The view is a temporary, but the address is that of an element of `values`, valid until the
  // next start().
  return &ColumnMajor(values.data(), rows, cols)(i, j);
}

void RecordingSink::set(int32_t i, int32_t j, double value) {
  if (double* e = element(i, j)) *e = value;
}

// start() fills the matrix with 0.0, so repeated adds to one element give their sum.
void RecordingSink::add(int32_t i, int32_t j, double value) {
  if (double* e = element(i, j)) *e += value;
}

// A short read is End although readSome() reports Ok: with 10 bytes left, a request for 16 takes
// those 10 and returns End.
ByteStatus ZeroBytes::read(std::span<uint8_t> bytes) {
  size_t got = 0;
  const ByteStatus status = readSome(bytes, got);
  return got == bytes.size() ? ByteStatus::Ok : status == ByteStatus::Failed ? status : ByteStatus::End;
}

ByteStatus ZeroBytes::readSome(std::span<uint8_t> bytes, size_t& got) {
  got = std::min(bytes.size(), left_);
  std::fill_n(bytes.data(), got, uint8_t{0});
  left_ -= got;
  taken += got;
  return got > 0 || bytes.empty() ? ByteStatus::Ok : ByteStatus::End;
}

void startMarkedProblem(TestBench& t) {
  startProblem(t);
  std::ranges::fill(t.wb.store.pool.all(), kPoolMarker);
}

bool poolUntouchedOutside(const TestBench& t, int16_t slot) {
  // The range 0..-1 is empty, so every position is checked.
  if (slot == 0) return poolUntouchedOutside(t, 0, -1);
  const DirectoryRecord& r = t.wb.store.directory.record(slot);
  return poolUntouchedOutside(t, r.poolIndex, r.poolIndex + r.size - 1);
}

bool poolUntouchedOutside(const TestBench& t, int32_t first, int32_t last) {
  for (int32_t p = 1; p <= t.wb.store.pool.size(); ++p)
    if ((p < first || p > last) && t.wb.store.pool.all()[static_cast<size_t>(p - 1)] != kPoolMarker) return false;
  return true;
}

const DirectoryRecord* matrixRecord(const TestBench& t, const std::string& name) {
  const int16_t slot = findMatrix(t.wb.store.directory, t.wb.store.state.matrixCount, makeName(name));
  return slot == 0 ? nullptr : &t.wb.store.directory.record(slot);
}

std::vector<double> matrixValues(const TestBench& t, const std::string& name) {
  const DirectoryRecord* r = matrixRecord(t, name);
  // A matrix that is not in memory has pool index 0 and gives an empty result, just like a missing
  // one.
  if (r == nullptr || r->poolIndex == 0) return {};
  const double* v = t.wb.store.pool.ptr(r->poolIndex);
  return std::vector<double>(v, v + r->size);
}

}  // namespace zv::test
