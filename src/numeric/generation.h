#pragma once
// Matrix generation: the six fills (diagonal, random, linear in the indices, Hilbert, Pascal,
// Todd's pentadiagonal) from the generation parameters. The menu that sizes a new matrix and
// picks the pattern is modules/generation_menu.h.

#include <cstdint>

#include "workbench/generation_parameters.h"

namespace zv {

// The six patterns, numbered in the generation menu's order.
enum class GenerationPattern { Diagonal = 1, Random, Linear, Hilbert, Pascal, Todds };

// The next pseudo-random value from the seed, which it replaces by that value:
// T = (3.141592654 + S)^5, S = frac(T) - 0.5. From a seed in [-0.5, 0.5) the values stay in
// [-0.5, 0.5); the sequence depends on the seed alone.
double nextRandom(double& seed);

// Fills the rows x cols column-major values by the pattern from the parameters (Random advances
// the seed); false when the pattern needs a square matrix and this is none.
bool fillMatrix(GenerationPattern pattern, GenerationParameters& g, double* a, int16_t rows, int16_t cols);

}  // namespace zv
