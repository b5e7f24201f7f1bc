/*
 * Starts problems and fills matrices by way of the program's own functions, and builds
 * little-endian byte strings to compare with or write as files.
 */
#include "support/store_fixtures.h"

#include <bit>
#include <cstring>
#include <stdexcept>

#include "shell/start_up.h"
#include "store/matrix_directory.h"

namespace zv::test {

void startProblem(TestBench& t, const std::string& pid) { startProblem(t.wb, t.console, pid); }

void startProblem(Workbench& wb, MemoryConsole& console, const std::string& pid) {
  // The keys are queued before startUp, which reads them as the problem id.
  console.type(pid + "\r");
  startUp(wb);
}

int16_t addMatrix(TestBench& t, const std::string& name, int16_t rows, int16_t cols, const std::vector<double>& values) {
  return addMatrix(t.wb, name, rows, cols, values);
}

int16_t addMatrix(Workbench& wb, const std::string& name, int16_t rows, int16_t cols,
                  const std::vector<double>& values) {
  int16_t slot = 0;
  if (prepareNewMatrix(wb, makeName(name), rows, cols, slot) != CreateResult::Ok)
    throw std::runtime_error("no room for matrix " + name);
  double* v = wb.store.pool.ptr(wb.store.directory.record(slot).poolIndex);
  // values may be shorter than the matrix, as {1} for 193 x 25 is, and then sets just the first
  // entries; a longer one would run past the block.
  for (size_t k = 0; k < values.size(); ++k) v[k] = values[k];
  commitNewMatrix(wb, slot);
  return slot;
}

std::string le16(int v) {
  std::string s(2, '\0');
  s[0] = static_cast<char>(v & 0xFF);
  s[1] = static_cast<char>((v >> 8) & 0xFF);
  return s;
}

std::string le32(int32_t v) {
  std::string s(4, '\0');
  // Unsigned shifting takes the low byte first: 4006 = 0x0FA6 gives A6 0F 00 00.
  for (int i = 0; i < 4; ++i) s[static_cast<size_t>(i)] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  return s;
}

std::string leDouble(double v) {
  const auto bits = std::bit_cast<uint64_t>(v);
  std::string s(8, '\0');
  for (int i = 0; i < 8; ++i) s[static_cast<size_t>(i)] = static_cast<char>((bits >> (8 * i)) & 0xFF);
  return s;
}

std::string records(const std::vector<std::string>& recs) {
  std::string out;
  // The length stands before and after the bytes, so a 2-byte record takes 10.
  for (const std::string& r : recs) out += le32(static_cast<int32_t>(r.size())) + r + le32(static_cast<int32_t>(r.size()));
  return out;
}

}  // namespace zv::test
