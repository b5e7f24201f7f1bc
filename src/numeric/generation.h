#pragma once
// Matrix generation: every new matrix is sized and filled on the generation menu with one of six
// patterns (diagonal, random, linear in the indices, Hilbert, Pascal, Todd's pentadiagonal).

#include <array>
#include <cstdint>

#include "store/directory_record.h"
#include "workbench/generation_parameters.h"

namespace zv {

struct Workbench;

enum class GenerationOutcome { Normal, Aborted };

// The next pseudo-random value from the seed, which it replaces by that value:
// T = (3.141592654 + S)^5, S = frac(T) - 0.5. From a seed in [-0.5, 0.5) the values stay in
// [-0.5, 0.5); the sequence depends on the seed alone.
double nextRandom(double& seed);

// The generation menu for the matrix `name` (8 characters, blank padded): asks for the row and
// column counts, claims the slot and the pool block, lets the user edit the parameters and pick a
// pattern, and fills the values. slot 0 asks for a new user matrix (the slot after the last one);
// it receives the slot used. Normal: the slot's name, record and values are complete and a new
// matrix counts. Aborted: the attempt is to be forgotten; a new matrix's slot is empty again.
GenerationOutcome generateMatrix(Workbench& wb, const MatrixName& name, int16_t& slot);

}  // namespace zv
