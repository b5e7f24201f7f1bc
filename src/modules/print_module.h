#pragma once
// The print listing: a matrix written to the problem's print file PID.OUT for a line printer,
// row by row or column by column leaving out zeros, or column by column in full. Every line
// starts with its printer control character: the form-feed character opens a page, a blank is an
// ordinary line. The Display module's items Row, Column and Full and the command language's
// WRITE statement print through here.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "screen/config_settings.h"
#include "store/directory_record.h"
#include "store/matrix_ref.h"

namespace zv {

struct Workbench;

enum class PrintKind : int16_t { Row = 1, Column = 2, Full = 3 };

// Takes one line of a listing; false ends the listing there.
using ListingLine = std::function<bool(const std::string& line)>;

// The lines of one listing, one by one as they are made, without line ends and without trailing
// blanks. Page length, width and the form-feed character come from the settings; the matrix's
// record must be set. False when the line sink ended it.
bool printListing(const ConfigSettings& config, char formFeedChar, PrintKind kind, const MatrixRef& matrix,
                  const ListingLine& line);
// The same listing as a whole.
std::vector<std::string> printListing(const ConfigSettings& config, char formFeedChar, PrintKind kind,
                                      const MatrixRef& matrix);

// Writes the listing to PID.OUT: the first print of a run replaces the file, later ones append
// to it. False, with the reason shown on row 24, when the file could not be opened or written.
bool printMatrix(Workbench& wb, PrintKind kind, const MatrixRef& matrix);

}  // namespace zv
