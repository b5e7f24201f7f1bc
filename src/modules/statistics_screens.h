#pragma once
// The statistics screens of the Display module: the summary listing of all matrices, and the
// population and magnitude maps of one matrix. Each draws, waits for a key and returns; the
// Display module redraws its own screen afterwards. Their arithmetic is numeric/statistics.h.

#include <cstdint>
#include <span>
#include <string>

#include "store/directory_record.h"
#include "store/matrix_ref.h"

namespace zv {

struct Workbench;

// The heading and one line of the summary listing (80 columns, ending before the "%").
std::string summaryHeading();
std::string summaryLine(const MatrixName& name, const DirectoryRecord& record);

// Status: one line per user matrix in the given order of directory slots, 22 to a screen.
void summaryListing(Workbench& wb, std::span<const int16_t> order);
// Pop.: where the nonzero values of the matrix are, block by block in five shades.
void populationMap(Workbench& wb, const MatrixRef& matrix);
// Mag.: how large the values are, block means in twelve colours from largest to smallest.
void magnitudeMap(Workbench& wb, const MatrixRef& matrix);

}  // namespace zv
