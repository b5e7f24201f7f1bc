#pragma once
// Fixtures for the exchange tests: a sink that records what a reader delivers, and a started
// problem whose pool is filled with a marker so that a test sees every value a reader stores
// outside its matrix.

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/exchange_source.h"
#include "exchange/matrix_sink.h"
#include "store/directory_record.h"
#include "support/store_fixtures.h"

namespace zv::test {

// Records the matrix a reader delivers, without a store.
class RecordingSink final : public MatrixSink {
 public:
  int32_t capacity = 5000;  // more values than this are refused with NoMemory

  MatrixName name{};
  int32_t rows = 0;
  int32_t cols = 0;
  std::vector<double> values;  // column by column
  int created = 0;             // matrices started
  bool finished = false;       // the reader finished it
  int outside = 0;             // values delivered outside the matrix or before create

  void set(int32_t i, int32_t j, double value) override;
  void add(int32_t i, int32_t j, double value) override;
  void finish() override { finished = true; }
  int64_t valueLimit() const override { return capacity; }

 private:
  ReaderError start(const MatrixName& n, int32_t r, int32_t c) override;
  double* element(int32_t i, int32_t j);
};

// A source of `size` zero bytes that counts what was taken from it, as a sparse file reads.
class ZeroBytes final : public ByteSource {
 public:
  explicit ZeroBytes(size_t size) : left_(size) {}
  ByteStatus read(std::span<uint8_t> bytes) override;
  ByteStatus skip(size_t) override { return ByteStatus::Failed; }
  ByteStatus readSome(std::span<uint8_t> bytes, size_t& got) override;
  size_t taken = 0;

 private:
  size_t left_;
};

inline constexpr double kPoolMarker = -7.25e21;

// A started problem ABC with every pool value set to the marker.
void startMarkedProblem(TestBench& t);

// True when every pool value outside the values of the matrix in `slot` (none when 0) still holds
// the marker.
bool poolUntouchedOutside(const TestBench& t, int16_t slot);
// The same outside positions first..last (none when last < first).
bool poolUntouchedOutside(const TestBench& t, int32_t first, int32_t last);

// The values of user matrix `name`, column by column; empty when it does not exist.
std::vector<double> matrixValues(const TestBench& t, const std::string& name);
const DirectoryRecord* matrixRecord(const TestBench& t, const std::string& name);

}  // namespace zv::test
