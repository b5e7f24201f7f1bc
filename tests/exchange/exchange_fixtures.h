#pragma once
// Fixtures for the exchange tests: files written by a writer, and a started problem whose pool is
// filled with a marker so that a test sees every value a reader stores outside its matrix.

#include <cstdint>
#include <string>
#include <vector>

#include "store/directory_record.h"
#include "support/store_fixtures.h"

namespace zv::test {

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
