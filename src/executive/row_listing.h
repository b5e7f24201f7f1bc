#pragma once
// PRINT of a matrix: its rows in the output window, each row in blocks of up to six values that
// begin at nonzero elements, rows of zeros left out.

#include <cstdint>
#include <string_view>

#include "executive/executive_io.h"

namespace zv {

// Lists the matrix (values column by column, leading dimension rows). After windowLines lines it
// waits for a key; alt-x there ends the listing.
void showRowListing(ExecutiveIo& io, int16_t windowLines, std::string_view name, const double* values, int rows,
                    int cols);

}  // namespace zv
