#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

// Kinds of the items a format is made of, after parsing.
enum class ItemKind : uint8_t {
  Literal,     // 'text': characters written as they stand
  Skip,        // nX: move n columns right
  NextRecord,  // /: end the current record, continue in the next one
  Scale,       // kP: scale factor for the E and D items that follow
  Integer,     // Iw, Iw.m
  Fixed,       // Fw.d
  Exponent,    // Ew.d, Dw.d
  Text,        // A, Aw
  GroupOpen,   // n( : start of a repeated group
  GroupClose,  // )  : end of the group opened at `match`
};

// One parsed item. Which fields matter depends on `kind`.
struct FormatItem {
  ItemKind kind = ItemKind::Literal;
  char letter = ' ';    // 'E' or 'D' for Exponent: the letter written before the exponent
  int32_t repeat = 1;   // how many times the item (or group) is carried out in a row
  int32_t width = 0;    // w; n for Skip; the text length for Literal; 0 for A without width
  int32_t digits = -1;  // d of F, E, D; m of Iw.m (-1: no m); k of Scale
  int32_t literal = 0;  // Literal: offset of its text in the format's literal pool
  int32_t match = 0;    // GroupOpen: index of its GroupClose; GroupClose: index of its GroupOpen

  bool isValueItem() const {
    return kind == ItemKind::Integer || kind == ItemKind::Fixed || kind == ItemKind::Exponent ||
           kind == ItemKind::Text;
  }
};

// A parsed format such as "(I6,1P6E12.4)". Formats are constants of the program: parse each once (a
// namespace-scope or function-local `static const Format`) and reuse it. A malformed text is a
// programming error: the Format is then not valid(), error() says what is wrong, and writing with
// it produces no record while reading with it is a read error.
class Format {
 public:
  explicit Format(std::string_view text);

  bool valid() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  const std::vector<FormatItem>& items() const { return items_; }
  std::string_view literalText(const FormatItem& item) const {
    return std::string_view(literals_).substr(static_cast<size_t>(item.literal),
                                              static_cast<size_t>(item.width));
  }
  // Where the items are taken again when the closing parenthesis is reached and values remain: the
  // last group at the outermost level, or the first item when there is none.
  size_t reversionIndex() const { return reversionIndex_; }
  // False when the items from the reversion point on hold no value item, so that taking them
  // again could never use up another value.
  bool reversionTakesValues() const { return reversionTakesValues_; }

  // Limits of the notation: counts, widths and decimals up to kMaxNumber; groups nested less
  // than kMaxDepth deep.
  static constexpr int32_t kMaxNumber = 1000;
  static constexpr int kMaxDepth = 8;

 private:
  friend class FormatParser;
  std::vector<FormatItem> items_;
  std::string literals_;
  std::string error_;
  size_t reversionIndex_ = 0;
  bool reversionTakesValues_ = false;
};

// Steps through a format's items in the order they are carried out, repeat counts and groups
// expanded. Shared by writing and reading.
class FormatWalk {
 public:
  explicit FormatWalk(const Format& format) : items_(format.items()), format_(format) {}

  // The next item to carry out (never a group item), or nullptr at the closing parenthesis.
  const FormatItem* next();
  // Continues at the reversion point after next() has given nullptr.
  void revert();

 private:
  struct Level {
    size_t open;        // index of the GroupOpen
    int32_t remaining;  // further passes through the group
  };
  const std::vector<FormatItem>& items_;
  const Format& format_;
  std::array<Level, Format::kMaxDepth> levels_{};
  int depth_ = 0;
  size_t index_ = 0;    // next item to look at
  size_t current_ = 0;  // the item being repeated
  int32_t pendingRepeats_ = 0;
};

}  // namespace zv
