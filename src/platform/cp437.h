#pragma once
// Code page 437: the PC character set the program draws with, and its Unicode glyphs.

#include <cstdint>
#include <optional>

namespace zv {

// The Unicode code point of a code page 437 byte (0 and 255 show as blanks).
char32_t cp437ToUnicode(uint8_t byte);
// The code page 437 byte of a Unicode code point, when the character set has it.
std::optional<uint8_t> unicodeToCp437(char32_t codePoint);
// A plain ASCII stand-in for terminals that cannot show the glyph.
char cp437ToAscii(uint8_t byte);

}  // namespace zv
