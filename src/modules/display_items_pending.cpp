// The Display items that are not built yet return at once.
#include "modules/display_items.h"

namespace zv {

void summaryListing(Workbench&, std::span<const int16_t>) {}
void printModule(Workbench&, int16_t, const MatrixName&, const double*, int16_t, int16_t, const DirectoryRecord&) {}
void plotModule(Workbench&, const MatrixName&, const double*, int16_t, int16_t) {}
void magnitudeMap(Workbench&, const MatrixName&, const double*, int16_t, int16_t, const DirectoryRecord&) {}
void populationMap(Workbench&, const MatrixName&, const double*, int16_t, int16_t, const DirectoryRecord&) {}

}  // namespace zv
