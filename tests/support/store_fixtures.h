#pragma once
// Fixtures for store tests: a started problem, matrices put straight into the store, files read
// back as bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "support/test_bench.h"

namespace zv::test {

// A bench on which problem ABC was started in an empty (or prepared) working directory.
void startProblem(TestBench& t, const std::string& pid = "abc");
// The same on a workbench over the scripted console.
void startProblem(Workbench& wb, MemoryConsole& console, const std::string& pid = "abc");

// Creates user matrix `name` with the values (column-major) in the pool; returns its slot.
int16_t addMatrix(TestBench& t, const std::string& name, int16_t rows, int16_t cols, const std::vector<double>& values);
int16_t addMatrix(Workbench& wb, const std::string& name, int16_t rows, int16_t cols,
                  const std::vector<double>& values);

// The bytes of a gfortran-style record container holding the given records.
std::string records(const std::vector<std::string>& recs);
std::string le16(int v);
std::string le32(int32_t v);
std::string leDouble(double v);

}  // namespace zv::test
