#pragma once
// The scalar variables of the command language, kept for the whole run of the program: entries
// 1..100 the named variables in order of creation (their count is StoreState::scalarCount),
// 101..125 the executor's temporaries. A value lives in the pool element baseB + k (the
// temporaries fall into area A): a real as a 64-bit real, an integer as a 32-bit integer in the
// element's first four bytes (see executive/pool_scalars.h).

#include <array>
#include <cstdint>

namespace zv {

inline constexpr int16_t kNamedScalars = 100;
inline constexpr int16_t kScalarEntries = 125;

struct ScalarTable {
  using Name = std::array<char, 8>;  // blank padded, as MatrixName
  std::array<Name, kNamedScalars> names{};
  // 1 integer, 2 real (operand_type); 0 while nothing was stored. Index k - 1 for entry k.
  std::array<int16_t, kScalarEntries> type{};

  Name& name(int k) { return names.at(static_cast<size_t>(k - 1)); }
  const Name& name(int k) const { return names.at(static_cast<size_t>(k - 1)); }
  int16_t& typeOf(int k) { return type.at(static_cast<size_t>(k - 1)); }
  int16_t typeOf(int k) const { return type.at(static_cast<size_t>(k - 1)); }
};

}  // namespace zv
