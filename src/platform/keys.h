#pragma once
// PC key codes: ordinary keys are their character codes; these are the scan codes of the extended
// keys, delivered by getRawKey as 0 followed by the code.

#include <cstdint>

namespace zv::key {

inline constexpr int Enter = 13;
inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;

inline constexpr int Home = 71;
inline constexpr int Up = 72;
inline constexpr int PgUp = 73;
inline constexpr int Left = 75;
inline constexpr int Right = 77;
inline constexpr int End = 79;
inline constexpr int Down = 80;
inline constexpr int PgDn = 81;
inline constexpr int Insert = 82;
inline constexpr int Delete = 83;
inline constexpr int F1 = 59;  // F1..F10 are 59..68
inline constexpr int F2 = 60;
inline constexpr int F3 = 61;
inline constexpr int F4 = 62;
inline constexpr int F5 = 63;
inline constexpr int F6 = 64;
inline constexpr int F7 = 65;
inline constexpr int F8 = 66;
inline constexpr int F9 = 67;
inline constexpr int F10 = 68;
inline constexpr int ShiftF5 = 88;
inline constexpr int AltF1 = 104;  // alt-F1..alt-F10 are 104..113
inline constexpr int CtrlLeft = 115;
inline constexpr int CtrlRight = 116;
inline constexpr int CtrlEnd = 117;
inline constexpr int CtrlPgDn = 118;
inline constexpr int CtrlHome = 119;
inline constexpr int CtrlPgUp = 132;

// alt + letter: the scan code of the letter key, the same with or without shift; 0 for a non-letter.
constexpr int altLetter(char letter) {
  constexpr uint8_t codes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (letter >= 'a' && letter <= 'z') return codes[letter - 'a'];
  if (letter >= 'A' && letter <= 'Z') return codes[letter - 'A'];
  return 0;
}

inline constexpr int AltA = altLetter('a');
inline constexpr int AltC = altLetter('c');
inline constexpr int AltD = altLetter('d');
inline constexpr int AltF = altLetter('f');
inline constexpr int AltG = altLetter('g');
inline constexpr int AltH = altLetter('h');
inline constexpr int AltK = altLetter('k');
inline constexpr int AltM = altLetter('m');
inline constexpr int AltS = altLetter('s');
inline constexpr int AltX = altLetter('x');
inline constexpr int AltZ = altLetter('z');

}  // namespace zv::key
