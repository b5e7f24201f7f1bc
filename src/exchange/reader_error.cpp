/*
 * Turns a reader error into its text and puts it on the screen. The stored messages end in "%",
 * readerErrorText takes it off so that a place can follow, and fileManagerError adds it again for
 * showText. Codes outside 1..7 give an empty text and draw nothing.
 */
#include "exchange/reader_error.h"

#include <array>

#include "format/formatter.h"
#include "workbench/workbench.h"

namespace zv {

std::string_view readerErrorMessage(ReaderError error) {
  static constexpr std::array<std::string_view, 7> kMessages = {
      "COMPLEX MATRIX INPUT IS NOT SUPPORTED%", "MATRIX SIZE NOT DEFINED CORRECTLY%",
      "INSUFFICIENT MATRIX CAPACITY%",          "INSUFFICIENT MEMORY CAPACITY AVAIALABLE FOR MATRIX%",
      "PREMATURE END-OF-FILE DETECTED%",        "READ ERROR OCCURRED WHILE PROCESSING FILE%",
      "UNRECOGNIZED LOTUS-123 FILE%",
  };
  const auto k = static_cast<int16_t>(error);
  // None (0) and Declined (-1) fall outside the table and give a bare "%", so the pop_back in
  // readerErrorText has a character to remove.
  return k >= 1 && k <= 7 ? kMessages[static_cast<size_t>(k - 1)] : std::string_view("%");
}

std::string readerErrorText(ReaderError error, std::string_view where) {
  std::string text(readerErrorMessage(error));
  text.pop_back();
  if (!where.empty()) text.append(": ").append(where);
  return text;
}

void fileManagerError(Workbench& wb, ReaderError error, std::string_view where) {
  static const Format number("('*** ERROR',I4,'%')");
  Screen& s = wb.screen;
  const auto k = static_cast<int16_t>(error);
  if (k < 1 || k > 7) return;
  s.showText(0, 23, 0, s.background(), s.letter(), formatLine(number, {static_cast<int16_t>(250 + k)}));
  // Kept before the message is shown, because the clearing of row 23 needs the width of the
  // number, not that of the message.
  const int16_t numberWidth = s.lastTextWidth;
  s.showText(0, 24, 0, s.background(), s.letter(), readerErrorText(error, where) + "%");
  s.waitFor(5);
  s.showText(-1, 24, 0, s.letter(), s.background(), " ");
  s.showText(numberWidth, 23, 0, s.letter(), s.background(), " ");
}

}  // namespace zv
