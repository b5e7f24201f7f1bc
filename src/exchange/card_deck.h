#pragma once
// The card-deck layout the FEMDECK and QEL formats share. Per matrix: a header card, the columns
// that hold a nonzero value, and an end card. A column is dense (its header, then the values of
// one stretch of rows) or sparse (its header with first row 0, then strings of consecutive nonzero
// values, each a string header and its values). Values go five to a card, 16 columns each.

#include <cstdint>

namespace zv {

namespace card_deck {

// Form codes of the header card.
inline constexpr int32_t Square = 1;
inline constexpr int32_t Rectangular = 2;
inline constexpr int32_t Symmetric = 6;
// Type code of real double-precision values; higher types hold complex values.
inline constexpr int32_t RealType = 2;

inline constexpr int32_t kValuesPerCard = 5;
// A string header is first row + kStringUnit x length.
inline constexpr int32_t kStringUnit = 65536;
// The longest string whose header still fits in its 8 columns.
inline constexpr int32_t kMaxStringLength = (99999999 - 32767) / kStringUnit;
// A column is written dense when its nonzero values fill at least this share of the rows from
// its first to its last nonzero value.
inline constexpr double kDenseShare = 0.45;

}  // namespace card_deck

}  // namespace zv
