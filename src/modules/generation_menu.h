#pragma once
// The generation menu: every new matrix is sized and filled here with one of the six patterns of
// numeric/generation.h.

#include <cstdint>

#include "store/directory_record.h"

namespace zv {

struct Workbench;

enum class GenerationOutcome { Normal, Aborted };

// The generation menu for the matrix `name` (8 characters, blank padded): asks for the row and
// column counts, claims the slot and the pool block, lets the user edit the parameters and pick a
// pattern, and fills the values. slot 0 asks for a new user matrix (the slot after the last one);
// it receives the slot used. Normal: the slot's name, record and values are complete and a new
// matrix counts. Aborted: the attempt is to be forgotten; a new matrix's slot is empty again.
GenerationOutcome generateMatrix(Workbench& wb, const MatrixName& name, int16_t& slot);

}  // namespace zv
