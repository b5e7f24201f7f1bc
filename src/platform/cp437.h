#pragma once
// Code page 437: the PC character set the program draws with, and its Unicode glyphs.

#include <cstdint>
#include <optional>
#include <string>

namespace zv {

// The code page 437 characters the screen pictures are drawn with (frames, bars, map cells).
namespace glyph {
inline constexpr uint8_t LightShade = 176;
inline constexpr uint8_t MediumShade = 177;
inline constexpr uint8_t DarkShade = 178;
inline constexpr uint8_t Vertical = 179;
inline constexpr uint8_t CornerTopRight = 191;
inline constexpr uint8_t CornerBottomLeft = 192;
inline constexpr uint8_t BottomTick = 193;  // up-pointing joint on a bottom line
inline constexpr uint8_t LeftTick = 195;    // right-pointing joint on a left line
inline constexpr uint8_t Horizontal = 196;
inline constexpr uint8_t CornerBottomRight = 217;
inline constexpr uint8_t CornerTopLeft = 218;
inline constexpr uint8_t FullBlock = 219;
inline constexpr uint8_t LowerHalf = 220;
inline constexpr uint8_t UpperHalf = 223;
}  // namespace glyph

// A one-character text of the glyph, for showText.
inline std::string glyphText(uint8_t code) { return std::string(1, static_cast<char>(code)); }

// The Unicode code point of a code page 437 byte (0 and 255 show as blanks).
char32_t cp437ToUnicode(uint8_t byte);
// The code page 437 byte of a Unicode code point, when the character set has it.
std::optional<uint8_t> unicodeToCp437(char32_t codePoint);
// A plain ASCII stand-in for terminals that cannot show the glyph.
char cp437ToAscii(uint8_t byte);

}  // namespace zv
