#pragma once
// Direct matrix input cards in the 8-column small-field layout of finite-element programs: a
// header card per matrix, then for every column with a nonzero value its cards of row numbers
// and values. Cards are 72 characters, nine fields of 8; the file gets one line per card.

#include <array>
#include <cstdint>

#include "exchange/matrix_to_write.h"
#include "platform/text_file.h"

namespace zv {

using CardField = std::array<char, 8>;

// The value as an 8-character field: "0.0" for magnitudes up to 1.0E-38, fixed point between
// 0.01 and 1.0E5, else mantissa and exponent without the letter (1.000-3). False for magnitudes
// of 1.0E38 and beyond, and for a value that is not a number: no card field can hold them.
bool formatField8(double value, CardField& field);

// The integer left-aligned in the field, blank filled: 12 gives "12" and six blanks.
void formatInt8(int16_t n, CardField& field);

// Whether every value of the matrix fits a card field, so that the whole matrix can be written:
// TermsExceedLimits when one does not.
WriteResult checkDmiFields(const MatrixToWrite& m);

// Writes the matrix's cards after what the file holds; the header gives the directory's form as
// the finite-element programs number theirs. A matrix with a value no field can hold gets no card
// at all (TermsExceedLimits), so the file never holds a matrix cut short.
WriteResult writeDmi(TextFile& out, const MatrixToWrite& m);

}  // namespace zv
