#pragma once
// The exchange formats as the command line names them: the word --format takes, the ending of a
// file name that chooses the format without it, and the entry of the exchange-format table it
// stands for.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "exchange/exchange_file.h"
#include "exchange/exchange_formats.h"

namespace zv {

struct ShellFormat {
  std::string_view word;       // --format WORD, in any case
  std::string_view extension;  // a FILE whose name ends so, in any case, is of this format
  std::string_view tableName;  // ExchangeFormat::name() of its entry
  std::string_view description;
  // A file of this ending is read without --format. Card decks are not: a deck may hold several
  // matrices, so reading one is asked for by name (and DMI cards are never read).
  bool readByExtension;
};

// In the order the usage names them.
std::span<const ShellFormat> shellFormats();

// The format of a word of --format; null when there is none.
const ShellFormat* shellFormatOfWord(std::string_view word);

// The words, "mtx|csv|..." (separator "|") or "mtx, csv, ... and qel" (separator ", "), of the
// formats a transfer in the direction can use.
std::string shellFormatWords(TransferDirection direction, std::string_view separator);

// The format of a transfer of FILE ("-" for standard input or output) in the direction: the one
// --format names (`word`), else the one of FILE's ending. Null with the usage error in
// `error` when there is none, when FILE is "-" without --format, or when the format cannot be
// read.
const ExchangeFormat* chooseShellFormat(std::optional<std::string_view> word, std::string_view file,
                                        TransferDirection direction, std::string& error);

// The exchange format an entry stands for; null only when the table has no such entry.
const ExchangeFormat* exchangeFormatOf(const ShellFormat& format);

}  // namespace zv
