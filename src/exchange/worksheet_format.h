#pragma once
// The worksheet file of the spreadsheet program, release 1A (version 0x0404): a stream of records,
// each a 16-bit opcode, a 16-bit body length and the body, all little-endian. Cells are addressed
// by column and row from 0 (column 0 is A, row 0 is row 1).

#include <cstdint>

namespace zv::worksheet {

inline constexpr uint16_t Bof = 0x0000;
inline constexpr uint16_t Eof = 0x0001;
inline constexpr uint16_t CalcMode = 0x0002;
inline constexpr uint16_t CalcOrder = 0x0003;
inline constexpr uint16_t Split = 0x0004;
inline constexpr uint16_t Sync = 0x0005;
inline constexpr uint16_t Range = 0x0006;
inline constexpr uint16_t Window1 = 0x0007;
inline constexpr uint16_t Integer = 0x000D;  // 16-bit integer cell
inline constexpr uint16_t Number = 0x000E;   // 64-bit real cell
inline constexpr uint16_t Formula = 0x0010;  // cell with a formula and its last result
inline constexpr uint16_t Table = 0x0018;
inline constexpr uint16_t QueryRange = 0x0019;
inline constexpr uint16_t PrintRange = 0x001A;
inline constexpr uint16_t SortRange = 0x001B;
inline constexpr uint16_t FillRange = 0x001C;
inline constexpr uint16_t PrimarySortKey = 0x001D;
inline constexpr uint16_t DistributionRange = 0x0020;
inline constexpr uint16_t SecondarySortKey = 0x0023;
inline constexpr uint16_t Protection = 0x0024;
inline constexpr uint16_t Footer = 0x0025;
inline constexpr uint16_t Header = 0x0026;
inline constexpr uint16_t Setup = 0x0027;
inline constexpr uint16_t Margins = 0x0028;
inline constexpr uint16_t LabelFormat = 0x0029;
inline constexpr uint16_t Titles = 0x002A;
inline constexpr uint16_t Graph = 0x002D;
inline constexpr uint16_t CalcCount = 0x002F;
inline constexpr uint16_t Unformatted = 0x0030;

inline constexpr uint16_t kVersion = 0x0404;

// The cells a worksheet of this release has: columns A to IV, rows 1 to 2048.
inline constexpr int16_t kMaxColumns = 256;
inline constexpr int16_t kMaxRows = 2048;

// Body lengths of the cells taken: format byte, column, row, then the value.
inline constexpr uint16_t kIntegerLength = 7;
inline constexpr uint16_t kNumberLength = 13;

// The format byte of every cell written: scientific without decimals. The value itself is stored
// exactly; a spreadsheet shows 1.5 as 2E+00 until the cell is given another display format.
inline constexpr uint8_t kCellFormat = 0x10;

}  // namespace zv::worksheet
