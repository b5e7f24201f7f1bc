#include "executive/messages.h"

#include <vector>

#include "format/formatter.h"

namespace zv {

namespace {

std::string_view piece(std::string_view text, size_t from, size_t n) {
  if (from >= text.size()) return {};
  return text.substr(from, n);
}

// The message laid out with the argument's values. A text argument is written as it is, so that
// a letter "%" from a statement does not end the message early: the end is where the blank-
// argument layout puts the format's "%", the same column since every argument has a fixed width.
std::string formatMessage(const MessageEntry& entry, int16_t number, std::string_view letters,
                          std::string_view name) {
  const Format format(entry.format);
  std::vector<FormatValue> values;
  std::vector<FormatValue> blanks;
  const std::string_view blank8 = "        ";
  switch (entry.argument) {
    case MessageArgument::None:
      break;
    case MessageArgument::Letter:
      values = {piece(letters, 0, 1)};
      blanks = {blank8.substr(0, 1)};
      break;
    case MessageArgument::TwoLetters:
      values = {piece(letters, 0, 1), piece(letters, 1, 1)};
      blanks = {blank8.substr(0, 1), blank8.substr(0, 1)};
      break;
    case MessageArgument::Name:
      values = {piece(name, 0, 8)};
      blanks = {blank8};
      break;
    case MessageArgument::NameAndKeyword:
      values = {piece(name, 0, 8), piece(name, 8, 8)};
      blanks = {blank8, blank8};
      break;
    case MessageArgument::ShortName:
      values = {piece(name, 0, 4)};
      blanks = {blank8.substr(0, 4)};
      break;
    case MessageArgument::Number:
      values = {number};
      blanks = {number};
      break;
  }
  std::vector<std::string> shown;
  std::vector<std::string> layout;
  formatWrite(shown, 80, format, values);
  formatWrite(layout, 80, format, blanks);
  if (shown.empty() || layout.empty()) return {};
  const size_t end = layout.front().find('%');
  return shown.front().substr(0, end == std::string::npos ? shown.front().size() : end);
}

template <size_t N>
const MessageEntry& entryOf(const std::array<MessageEntry, N>& table, int n) {
  for (const MessageEntry& e : table)
    if (e.number == n) return e;
  return table.front();
}

}  // namespace

std::string errorLineText(int shownNumber, int16_t line) {
  static const Format format("('*** ERROR',I4,' LINE',I4,'%')");
  std::string text = formatLine(format, {static_cast<int32_t>(shownNumber), line});
  const size_t end = text.find('%');
  return end == std::string::npos ? text : text.substr(0, end);
}

std::string translationMessageText(int n, int16_t number, std::string_view letters, std::string_view name) {
  return formatMessage(entryOf(kTranslationMessages, n), number, letters, name);
}

std::string executionMessageText(int n, std::string_view name) {
  return formatMessage(entryOf(kExecutionMessages, n), 0, {}, name);
}

}  // namespace zv
