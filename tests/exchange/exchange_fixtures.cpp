#include "exchange_fixtures.h"

#include <algorithm>

#include "store/matrix_directory.h"

namespace zv::test {

void startMarkedProblem(TestBench& t) {
  startProblem(t);
  std::ranges::fill(t.wb.store.pool.all(), kPoolMarker);
}

bool poolUntouchedOutside(const TestBench& t, int16_t slot) {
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
  if (r == nullptr || r->poolIndex == 0) return {};
  const double* v = t.wb.store.pool.ptr(r->poolIndex);
  return std::vector<double>(v, v + r->size);
}

}  // namespace zv::test
