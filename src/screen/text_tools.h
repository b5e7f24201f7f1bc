#pragma once
// Small text operations of the screen layer: upper-casing, number parsing of typed fields, and
// building file names from the problem id and matrix names.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zv {

// Replaces a..z by A..Z in the first n characters.
void toUpper(char* text, int n);
std::string toUpper(std::string_view text);

// A typed integer: an optional sign, digits, blanks anywhere after the sign; -32767..32767.
// An empty text, a lone sign or only blanks read as 0.
bool parseInteger(std::string_view text, int16_t& value);

// A typed real: sign, digits with one point, an exponent after E, D or a bare sign (1.5-3 is
// 0.0015), blanks ignored; the exponent must be within -307..307. Empty reads as 0.0.
bool parseReal(std::string_view text, double& value);

// True when the text can become part of a file name in the working directory: printable ASCII
// only, and no path separator.
bool isFileNameSafe(std::string_view text);

// True when the text can be a matrix name or a problem id: one or more printable ASCII
// characters without blanks, dots, slashes or "%". A blank would cut the file name short (A B
// would share A's file), a dot would make a file the directory listing cannot read back, and a
// "%" would end every text that shows the name.
bool isNameText(std::string_view text);

// True for names the command language keeps for its scratch matrices (M$101 ..): such a file
// left in the directory is deleted at start-up, so no user matrix may have one.
bool isScratchName(std::string_view text);

// stem up to its first blank (at most n characters), ".", and the extension without trailing
// blanks: ("ABC", 3, "RST") gives ABC.RST, ("A1      ", 8, "ABC") gives A1.ABC. Null when the
// pieces could leave the working directory or make an unusable name.
std::optional<std::string> buildFileName(std::string_view stem, int n, std::string_view extension);

// The text without trailing blanks.
std::string_view trimRight(std::string_view text);
// The text blank padded or cut to n characters.
std::string padTo(std::string_view text, size_t n);

}  // namespace zv
