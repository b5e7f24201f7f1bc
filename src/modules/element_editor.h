#pragma once
// The element editor: the page view of a matrix with keys that type values into elements, scale
// them by a factor, and mark, transform and copy rectangular blocks.

#include <cstdint>

#include "store/directory_record.h"
#include "store/matrix_ref.h"

namespace zv {

struct Workbench;

// Edits the matrix's values in place until alt-x. When something was changed its record is
// brought up to date on leaving: its file is marked out of date, its stamps, nonzero count and
// form are refreshed. A record without values says so and returns.
void elementEditor(Workbench& wb, const MatrixRef& matrix);

}  // namespace zv
