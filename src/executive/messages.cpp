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
std::string formatMessage(const MessageEntry& entry, const Format& format, int16_t number,
                          std::string_view letters, std::string_view name) {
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

// The formats of a table, parsed once, in table order.
template <size_t N>
std::vector<Format> parsedFormats(const std::array<MessageEntry, N>& table) {
  std::vector<Format> formats;
  formats.reserve(N);
  for (const MessageEntry& e : table) formats.emplace_back(e.format);
  return formats;
}

// Message n of a table, or its first message for a number it does not have.
template <size_t N>
size_t indexOf(const std::array<MessageEntry, N>& table, int n) {
  for (size_t i = 0; i < N; ++i)
    if (table[i].number == n) return i;
  return 0;
}

// Message n is entry n - 1 of its table.
template <size_t N>
constexpr bool numberedInOrder(const std::array<MessageEntry, N>& table) {
  for (size_t i = 0; i < N; ++i)
    if (table[i].number != static_cast<int16_t>(i + 1)) return false;
  return true;
}
static_assert(numberedInOrder(kTranslationMessages) && numberedInOrder(kExecutionMessages));

}  // namespace

std::string errorLineText(int shownNumber, int16_t line) {
  static const Format format("('*** ERROR',I4,' LINE',I4,'%')");
  std::string text = formatLine(format, {static_cast<int32_t>(shownNumber), line});
  const size_t end = text.find('%');
  return end == std::string::npos ? text : text.substr(0, end);
}

std::string translationMessageText(int n, int16_t number, std::string_view letters, std::string_view name) {
  static const std::vector<Format> formats = parsedFormats(kTranslationMessages);
  const size_t i = indexOf(kTranslationMessages, n);
  return formatMessage(kTranslationMessages[i], formats[i], number, letters, name);
}

std::string executionMessageText(int n, std::string_view name) {
  static const std::vector<Format> formats = parsedFormats(kExecutionMessages);
  const size_t i = indexOf(kExecutionMessages, n);
  return formatMessage(kExecutionMessages[i], formats[i], 0, {}, name);
}

void NumberedReportIo::reportTranslationError(int n, int16_t line, int16_t number, std::string_view letters,
                                              std::string_view name) {
  report(n, line, translationMessageText(n, number, letters, name));
}

void NumberedReportIo::reportExecutionError(int n, int16_t line) {
  report(kExecutionErrorOffset + n, line,
         executionMessageText(n, std::string_view(nameArgument_.data(), nameArgument_.size())));
}

}  // namespace zv
