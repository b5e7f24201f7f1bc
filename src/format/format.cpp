/*
 * Turns format text into a flat vector of items and steps through that vector in the order of
 * execution. The Format constructor runs a recursive descent parser that writes straight into the
 * Format's items, literal pool and reversion data; the first error ends the parse and leaves only
 * its message. A group stays in the vector as an open and a close item holding each other's index,
 * so the walk needs no tree, just a small stack of pass counters. When values remain after the
 * last item, the caller calls revert() and goes on with next().
 */
#include "format/format.h"

#include <optional>

namespace zv {

// Recursive descent over the format text. Blanks outside literals are ignored wherever they stand;
// letters may be of either case.
//
//   format := '(' list ')'
//   list   := [ item { [','] item } ]   the comma may be left out next to a literal or a slash,
//                                       and between kP and the F, E or D item it scales
//   item   := 'text' | [n] '/' | nX | [+|-]kP | [n] '(' list ')'
//           | [n] Iw[.m] | [n] Fw.d | [n] Ew.d | [n] Dw.d | [n] A[w]
class FormatParser {
 public:
  FormatParser(std::string_view text, Format& format) : text_(text), format_(format) {}

  // Depth 1 is the outermost list, the level at which parseGroup records reversion points. The
  // last loop needs the final reversionIndex_, so it runs after the whole text is parsed:
  // "(I4,(1X))" goes back to the group, which holds no value item, and the flag stays false
  // although I4 is one.
  void parse() {
    if (!expect('(')) return;
    if (!parseList(1)) return;
    if (!expect(')')) return;
    if (peek() != '\0') fail("text after the closing parenthesis");
    if (!format_.error_.empty()) return;
    const auto& items = format_.items_;
    for (size_t i = format_.reversionIndex_; i < items.size(); ++i) {
      if (items[i].isValueItem()) format_.reversionTakesValues_ = true;
    }
  }

 private:
  // The next character that is not a blank, upper-cased; '\0' at the end of the text.
  char peek() {
    while (at_ < text_.size() && text_[at_] == ' ') ++at_;
    // Skipping blanks moves at_, so on return at_ stands on the character reported. Callers rely
    // on this when they read text_[at_] or step over it with ++at_.
    if (at_ >= text_.size()) return '\0';
    char c = text_[at_];
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }

  bool fail(std::string_view what) {
    // The first message is kept, since it names the real cause. The result is false so that a
    // parse method can return fail(...) directly.
    if (format_.error_.empty()) {
      format_.error_ = std::string(what) + " at column " + std::to_string(at_ + 1) + " of \"" +
                       std::string(text_) + "\"";
    }
    return false;
  }
  bool expect(char c) {
    if (peek() != c) return fail(std::string("'") + c + "' expected");
    ++at_;
    return true;
  }

  // An unsigned number of at most kMaxNumber; blanks between its digits are ignored.
  std::optional<int32_t> number() {
    if (!isDigit(peek())) {
      fail("number expected");
      return std::nullopt;
    }
    int32_t value = 0;
    while (isDigit(peek())) {
      value = value * 10 + (text_[at_++] - '0');
      // Testing after each digit keeps value at 1000 or less before the next multiplication, so a
      // long run of digits cannot overflow.
      if (value > Format::kMaxNumber) {
        fail("number too large");
        return std::nullopt;
      }
    }
    return value;
  }
  std::optional<int32_t> positiveNumber() {
    auto n = number();
    if (n && *n == 0) {
      fail("zero where a count or width is needed");
      return std::nullopt;
    }
    return n;
  }

  static FormatItem makeItem(ItemKind kind) {
    FormatItem item;
    item.kind = kind;
    return item;
  }

  size_t add(const FormatItem& item) {
    format_.items_.push_back(item);
    return format_.items_.size() - 1;
  }

  // Stops at ')' or the end of the text without consuming it; the caller's expect(')') tells the
  // two apart.
  bool parseList(int depth) {
    bool first = true;
    bool comma = false;
    ItemKind previous = ItemKind::Literal;
    for (;;) {
      char c = peek();
      if (c == ')' || c == '\0') {
        if (comma) return fail("item expected after ','");
        return true;
      }
      if (c == ',') {
        if (first || comma) return fail("item expected before ','");
        ++at_;
        comma = true;
        continue;
      }
      // parseItem may add many items for a group, but the one at `start` is its GroupOpen. A group
      // therefore counts as GroupOpen in the comma rule: "1PE12.4" is joined, while "1P2(E12.4)"
      // needs a comma.
      size_t start = format_.items_.size();
      if (!parseItem(depth)) return false;
      ItemKind kind = format_.items_[start].kind;
      if (!first && !comma) {
        bool joined = previous == ItemKind::Literal || previous == ItemKind::NextRecord ||
                      kind == ItemKind::Literal || kind == ItemKind::NextRecord ||
                      (previous == ItemKind::Scale &&
                       (kind == ItemKind::Fixed || kind == ItemKind::Exponent));
        if (!joined) return fail("',' expected before this item");
      }
      previous = kind;
      first = false;
      comma = false;
    }
  }

  // A leading number is read before its meaning is known: it may be a scale factor, a column count
  // or a repeat count. Zero is valid only before P, so that check comes after the P case.
  bool parseItem(int depth) {
    char c = peek();
    if (c == '\'') return parseLiteral();
    if (c == '+' || c == '-') {
      ++at_;
      auto k = number();
      if (!k) return false;
      if (peek() != 'P') return fail("'P' expected after a signed number");
      ++at_;
      FormatItem item = makeItem(ItemKind::Scale);
      item.digits = c == '-' ? -*k : *k;
      add(item);
      return true;
    }
    int32_t count = 1;
    bool counted = false;
    if (isDigit(c)) {
      auto n = number();
      if (!n) return false;
      c = peek();
      if (c == 'P') {
        ++at_;
        FormatItem item = makeItem(ItemKind::Scale);
        item.digits = *n;
        add(item);
        return true;
      }
      if (*n == 0) return fail("zero count");
      count = *n;
      counted = true;
    }
    switch (c) {
      case 'X': {
        if (!counted) return fail("X needs a count");
        ++at_;
        FormatItem item = makeItem(ItemKind::Skip);
        // The count goes into width, not repeat, so 5X is one skip of five columns. For a slash it
        // is a repeat: 3/ ends three records.
        item.width = count;
        add(item);
        return true;
      }
      case '/': {
        ++at_;
        FormatItem item = makeItem(ItemKind::NextRecord);
        item.repeat = count;
        add(item);
        return true;
      }
      case '(': return parseGroup(depth, count);
      case 'I':
      case 'F':
      case 'E':
      case 'D':
      case 'A': {
        ++at_;
        return parseEdit(c, count);
      }
      case 'P': return fail("P needs a scale factor");
      default: return fail(counted ? "item letter expected after a count" : "item expected");
    }
  }

  // Reads text_ directly instead of through peek(), which would drop blanks and change case.
  // 'don''t' puts five characters into the pool. The item holds an offset and a length because the
  // pool may move as it grows.
  bool parseLiteral() {
    ++at_;  // the opening apostrophe
    FormatItem item = makeItem(ItemKind::Literal);
    item.literal = static_cast<int32_t>(format_.literals_.size());
    for (;;) {
      if (at_ >= text_.size()) return fail("literal without its closing apostrophe");
      char c = text_[at_++];
      if (c == '\'') {
        if (at_ < text_.size() && text_[at_] == '\'') {
          ++at_;  // two apostrophes stand for one
        } else {
          break;
        }
      }
      format_.literals_.push_back(c);
    }
    item.width = static_cast<int32_t>(format_.literals_.size()) - item.literal;
    add(item);
    return true;
  }

  bool parseGroup(int depth, int32_t count) {
    // The innermost list has at most depth 8, so FormatWalk never has more than seven levels open
    // and its array of kMaxDepth entries suffices.
    if (depth >= Format::kMaxDepth) return fail("groups nested too deeply");
    ++at_;
    // Each outermost group overwrites the index, so the last one wins. It is taken before the
    // GroupOpen is added and so points at it, which makes reversion honour the group's repeat
    // count as well.
    if (depth == 1) format_.reversionIndex_ = format_.items_.size();
    FormatItem open = makeItem(ItemKind::GroupOpen);
    open.repeat = count;
    size_t openIndex = add(open);
    if (!parseList(depth + 1)) return false;
    if (!expect(')')) return false;
    FormatItem close = makeItem(ItemKind::GroupClose);
    close.match = static_cast<int32_t>(openIndex);
    size_t closeIndex = add(close);
    // The close index is known only now. The open item is reached by index because adding the
    // contents may have reallocated the vector.
    format_.items_[openIndex].match = static_cast<int32_t>(closeIndex);
    return true;
  }

  bool parseEdit(char letter, int32_t count) {
    FormatItem item;
    item.repeat = count;
    item.letter = letter;
    switch (letter) {
      case 'I': item.kind = ItemKind::Integer; break;
      case 'F': item.kind = ItemKind::Fixed; break;
      case 'A': item.kind = ItemKind::Text; break;
      default: item.kind = ItemKind::Exponent; break;
    }
    if (letter == 'A') {
      if (isDigit(peek())) {
        auto w = positiveNumber();
        if (!w) return false;
        item.width = *w;
      }
      add(item);
      return true;
    }
    auto w = positiveNumber();
    if (!w) return false;
    item.width = *w;
    if (peek() == '.') {
      ++at_;
      auto d = number();
      if (!d) return false;
      item.digits = *d;
      if (letter == 'I' && *d > *w) return fail("more digits than the field is wide");
    } else if (letter != 'I') {
      return fail("'.' and the number of decimals expected");
    }
    add(item);
    return true;
  }

  std::string_view text_;
  Format& format_;
  size_t at_ = 0;
};

Format::Format(std::string_view text) {
  FormatParser(text, *this).parse();
  // A failed parse can leave a GroupOpen without its close, so the partial items are dropped and a
  // walk over this Format ends at once.
  if (!error_.empty()) {
    items_.clear();
    literals_.clear();
    reversionIndex_ = 0;
    reversionTakesValues_ = false;
  }
}

// For "(2(I3,2F5.1))" the calls give I3, F5.1, F5.1, I3, F5.1, F5.1 and then nullptr. At the end
// index_ stays put, so nullptr is repeated until revert().
const FormatItem* FormatWalk::next() {
  for (;;) {
    if (pendingRepeats_ > 0) {
      --pendingRepeats_;
      return &items_[current_];
    }
    if (index_ >= items_.size()) return nullptr;
    const FormatItem& item = items_[index_];
    switch (item.kind) {
      case ItemKind::GroupOpen:
        // The pass now starting is already counted, hence repeat - 1.
        levels_[static_cast<size_t>(depth_++)] = Level{index_, item.repeat - 1};
        ++index_;
        break;
      case ItemKind::GroupClose: {
        Level& level = levels_[static_cast<size_t>(depth_ - 1)];
        if (level.remaining > 0) {
          --level.remaining;
          // Continues behind the GroupOpen; landing on it would push a second level for the same
          // group.
          index_ = level.open + 1;
        } else {
          --depth_;
          ++index_;
        }
        break;
      }
      default:
        current_ = index_++;
        pendingRepeats_ = item.repeat - 1;
        return &item;
    }
  }
}

// The reversion point is the first item or an outermost GroupOpen, so no level is open there and
// depth 0 is right.
void FormatWalk::revert() {
  index_ = format_.reversionIndex();
  depth_ = 0;
  pendingRepeats_ = 0;
}

}  // namespace zv
