#pragma once
// Matrix generation: every new matrix is sized and filled on the generation menu with one of six
// patterns (diagonal, random, linear in the indices, Hilbert, Pascal, Todd's pentadiagonal).

#include <array>
#include <cstdint>

#include "store/directory_record.h"

namespace zv {

struct Workbench;

// The eleven values the patterns are made from. They last for the whole run, so what the user
// typed is offered again the next time the menu opens; only the seed is taken afresh from the
// clock each time the menu screen starts. Numbered 1..11 in the menu's order.
struct GenerationParameters {
  static constexpr int kCount = 11;
  std::array<double, kCount> value{1.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0, 1.0};

  double& at(int n) { return value.at(static_cast<size_t>(n - 1)); }
  double at(int n) const { return value.at(static_cast<size_t>(n - 1)); }
};

// Parameter numbers.
namespace generation_parameter {
inline constexpr int Diagonal = 1;     // the diagonal value
inline constexpr int RandomScale = 2;  // every random value is multiplied by it
inline constexpr int Seed = 3;         // generationSeed, advanced by every random value
inline constexpr int LinearI = 4;      // a(i,j) = LinearI x i + LinearJ x j + LinearConstant
inline constexpr int LinearJ = 5;
inline constexpr int LinearConstant = 6;
inline constexpr int HilbertNumerator = 7;  // a(i,j) = h / (i + j - 1)
inline constexpr int PascalFactor = 8;
inline constexpr int ToddP = 9;   // diagonal
inline constexpr int ToddQ = 10;  // half the first off-diagonals
inline constexpr int ToddR = 11;  // second off-diagonals, taken off the two corner diagonal values
}  // namespace generation_parameter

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
