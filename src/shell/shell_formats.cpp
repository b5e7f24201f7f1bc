/*
 * Turns the word of --format or the ending of a file name into an entry of the exchange-format
 * table, or into the usage error that says why not. One constant table holds the words and
 * endings, and the lists inside the messages are built from it, so a changed row shows up in them
 * too. chooseShellFormat picks a row first and then looks up its entry by name; a format that
 * cannot be read is turned down for input only at that second step.
 */
#include "shell/shell_formats.h"

#include <array>
#include <vector>

#include "platform/text_case.h"

namespace zv {

namespace {

constexpr std::array<ShellFormat, 6> kShellFormats = {{
    {"mtx", ".mtx", "MTX", "Matrix Market", true},
    {"csv", ".csv", "CSV", "comma-separated values", true},
    {"wks", ".wks", "LOTUS", "LOTUS worksheet", true},
    {"dmi", ".dmi", "DMI", "DMI cards", false},
    {"femdeck", ".fem", "FEMDECK", "FEMDECK card deck", false},
    {"qel", ".qel", "QEL", "QEL card deck", false},
}};

// Readability comes from the exchange-format entry, not from readByExtension: a deck format may be
// readable by word though its ending never selects it for input.
bool canRead(const ShellFormat& f) {
  const ExchangeFormat* format = exchangeFormatOf(f);
  return format != nullptr && format->canRead();
}

// The ending of a file name from its last dot, if the dot is in the name's last part.
std::string_view extensionOf(std::string_view file) {
  const size_t slash = file.rfind('/');
  // A dot in a directory name does not count: "run.1/deck" has no ending. Neither has ".mtx",
  // whose only dot comes first, while "a.b.csv" gives ".csv".
  const std::string_view base = slash == std::string_view::npos ? file : file.substr(slash + 1);
  const size_t dot = base.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? std::string_view{} : base.substr(dot);
}

// The endings chosen without --format in the direction: ".mtx, .csv or .wks".
std::string extensionList(TransferDirection direction) {
  std::string list;
  size_t count = 0;
  // The total is needed before the text is built, to know which item is last: with three endings,
  // k = 1 is preceded by ", " and k = 2 by " or ".
  for (const ShellFormat& f : kShellFormats)
    if (direction == TransferDirection::Output || f.readByExtension) ++count;
  size_t k = 0;
  for (const ShellFormat& f : kShellFormats) {
    if (direction == TransferDirection::Input && !f.readByExtension) continue;
    if (k > 0) list += k + 1 == count ? " or " : ", ";
    list += f.extension;
    ++k;
  }
  return list;
}

}  // namespace

std::span<const ShellFormat> shellFormats() { return kShellFormats; }

const ShellFormat* shellFormatOfWord(std::string_view word) {
  for (const ShellFormat& f : kShellFormats)
    if (sameIgnoringCase(f.word, word)) return &f;
  return nullptr;
}

std::string shellFormatWords(TransferDirection direction, std::string_view separator) {
  std::vector<std::string_view> words;
  for (const ShellFormat& f : kShellFormats)
    if (direction == TransferDirection::Output || canRead(f)) words.push_back(f.word);
  std::string text;
  // With "|" the words stay a plain list of choices; with another separator the last one is joined
  // by " and ".
  const bool prose = separator != "|";
  for (size_t k = 0; k < words.size(); ++k) {
    if (k > 0) text += prose && k + 1 == words.size() ? std::string_view(" and ") : separator;
    text += words[k];
  }
  return text;
}

const ExchangeFormat* exchangeFormatOf(const ShellFormat& format) {
  for (const ExchangeFormat& f : exchangeFormats())
    if (f.name() == format.tableName) return &f;
  return nullptr;
}

const ExchangeFormat* chooseShellFormat(std::optional<std::string_view> word, std::string_view file,
                                        TransferDirection direction, std::string& error) {
  const bool input = direction == TransferDirection::Input;
  const std::string words = shellFormatWords(direction, "|");
  const ShellFormat* chosen = nullptr;
  // A given word wins over the ending: csv with a file x.mtx chooses CSV.
  if (word) {
    chosen = shellFormatOfWord(*word);
    if (chosen == nullptr) {
      error = "--format " + std::string(*word) + ": the formats are " + shellFormatWords(direction, ", ");
      return nullptr;
    }
  } else if (file == "-") {
    error = std::string(input ? "standard input" : "standard output") + " needs --format " + words;
    return nullptr;
  } else {
    const std::string_view ending = extensionOf(file);
    // For input, a card deck's ending leaves chosen null, so the message below asks for --format.
    for (const ShellFormat& f : kShellFormats)
      if (!ending.empty() && sameIgnoringCase(f.extension, ending) && (!input || f.readByExtension)) chosen = &f;
    if (chosen == nullptr) {
      error = std::string(file) + ": no format is known from this name; name the file " + extensionList(direction) +
              ", or give --format " + words;
      return nullptr;
    }
  }
  const ExchangeFormat* format = exchangeFormatOf(*chosen);
  // Finding a row is not enough for input, since shellFormatOfWord accepts a word whatever the
  // direction.
  if (format == nullptr || (input && !format->canRead())) {
    error = "--format " + std::string(chosen->word) + ": such files are not read; the formats read are " +
            shellFormatWords(direction, ", ");
    return nullptr;
  }
  return format;
}

}  // namespace zv
