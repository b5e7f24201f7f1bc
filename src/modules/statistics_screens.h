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

// The two layouts of the summary listing. Narrow is the listing of every pool of the default size;
// Wide (79 columns) gives sizes, counts and positions ten columns each, for a listing in which one
// of them would otherwise run into the field before it.
enum class SummaryLayout { Narrow, Wide };

// Narrow when every size, count and position of the records keeps a blank before it there.
SummaryLayout summaryLayout(std::span<const DirectoryRecord* const> records);

// The heading and one line of the summary listing (ending before the "%").
std::string summaryHeading(SummaryLayout layout = SummaryLayout::Narrow);
std::string summaryLine(const MatrixName& name, const DirectoryRecord& record,
                        SummaryLayout layout = SummaryLayout::Narrow);

// Status: one line per user matrix in the given order of directory slots, 22 to a screen.
void summaryListing(Workbench& wb, std::span<const int16_t> order);
// Pop.: where the nonzero values of the matrix are, block by block in five shades.
void populationMap(Workbench& wb, const MatrixRef& matrix);
// Mag.: how large the values are, block means in twelve colours from largest to smallest.
void magnitudeMap(Workbench& wb, const MatrixRef& matrix);

}  // namespace zv
