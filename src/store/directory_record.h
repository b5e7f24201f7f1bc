#pragma once
// One matrix's entry in the directory: its size, where its values are in the pool, whether its
// file is current, its stamps and its form. Stored as 32 little-endian bytes in the restart file.
// Between keeps a matrix written out goes to its hidden working file (inWorkingFile); fileState
// speaks of the matrix's file, whichever of the two it is, so screens and PID.RST show the same.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zv {

// fileState values.
namespace file_state {
inline constexpr int16_t OnFile = -1;       // the matrix's file holds the current values
inline constexpr int16_t MemoryOnly = 0;    // no file; the values exist only in memory
inline constexpr int16_t FileOutdated = 1;  // a file exists but memory holds newer values
inline constexpr int16_t Unverified = 999;  // found in the listing at start-up, not yet checked
}  // namespace file_state

// form values.
namespace matrix_form {
inline constexpr int16_t Rectangular = 1;
inline constexpr int16_t Square = 2;
inline constexpr int16_t Symmetric = 3;
}  // namespace matrix_form

struct DirectoryRecord {
  int16_t rows = 0;
  int16_t cols = 0;
  int32_t poolIndex = 0;  // first value in the pool, from 1; 0 = not in memory
  int16_t pinned = 0;     // > 0 while an operation uses the values: never written out or dropped
  int16_t fileState = 0;
  int32_t dateStamp = 0;  // MMDDYY
  int32_t timeStamp = 0;  // HHMMSS
  int32_t size = 0;       // rows x cols
  int32_t usedTerms = 0;  // nonzero values; 0 = undefined
  int16_t form = 0;
  int16_t spare = 0;
  // In memory only, never stored: the matrix's working file holds newer values than its file
  // NAME.PID (it was written out since the last keep, which will promote it).
  bool inWorkingFile = false;

  static constexpr size_t kEncodedSize = 32;
  std::array<uint8_t, kEncodedSize> encode() const;
  static DirectoryRecord decode(std::span<const uint8_t, kEncodedSize> bytes);
  bool operator==(const DirectoryRecord&) const = default;
};

// A matrix or scalar name: 8 characters, blank padded, compared over all 8.
using MatrixName = std::array<char, 8>;

MatrixName makeName(std::string_view text);
// The name up to its first blank (all 8 characters when there is none).
std::string_view shortName(const MatrixName& name);
inline std::string_view nameView(const MatrixName& name) { return std::string_view(name.data(), name.size()); }

}  // namespace zv
