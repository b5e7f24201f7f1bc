#pragma once
// The generation menu's parameters, a run-wide record of the Workbench: records only, no
// behaviour; the fills that use them are in numeric/generation.h.

#include <array>
#include <cstddef>

namespace zv {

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

}  // namespace zv
