#pragma once
// Small services around matrices that several modules share. Residency (bringing a matrix into
// memory, pins, saving and releasing every block) is store/residency.h.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "store/directory_record.h"
#include "store/store_context.h"

namespace zv {

// Refreshes the current stamps from the clock: which 1 the date, 2 the time, 3 both. The date is
// MMDDYY with the year modulo 100, the time HHMMSS.
void stampNow(StoreContext ctx, int which);

// The three two-digit groups of a six-digit stamp joined by the separator: 09/05/87, 07:05:03.
std::string formatStamp(int32_t stamp, char separator);

// Shows the name up to its first blank at (row, column).
void showName(StoreContext ctx, int row, int column, int letter, int background, const MatrixName& name);

// Moves the non-blank characters of the message up to its first "%" to the front, in order; the
// characters after the "%" stay where they were.
void squeezeText(std::span<char> text);

}  // namespace zv
