#pragma once
// The Display module's items besides the page view: the statistics listing, the print listings,
// the bar plot and the two maps. Each is handed the selected matrix, its values in memory, and
// returns to the Display module, which redraws.

#include <cstdint>
#include <span>

#include "modules/statistics_screens.h"
#include "store/directory_record.h"
#include "store/matrix_ref.h"

namespace zv {

struct Workbench;

// Status (summaryListing), Mag. (magnitudeMap) and Pop. (populationMap) are the statistics
// screens of modules/statistics_screens.h.

// Row (kind 1), Column (2) or Full (3): the matrix printed to the problem's listing file.
void printModule(Workbench& wb, int16_t kind, const MatrixRef& matrix);

// Bar: rows, columns or the diagonal plotted as a text-mode bar chart (the record is not read).
void plotModule(Workbench& wb, const MatrixRef& matrix);

}  // namespace zv
