/*
 * Stores command lines and lists of 16-bit words as fixed-size records addressed by number. Both
 * kinds share the record size and put the low byte first. A record carries no mark of its kind, so
 * it must be read back with the method that matches its writing.
 */
#include "executive/spool_file.h"

#include <algorithm>

namespace zv {

DirectAccessResult SpoolFile::create(const std::filesystem::path& path) {
  name_ = path.filename().string();
  return file_.create(path, kSpoolRecordBytes);
}

DirectAccessResult SpoolFile::writeLine(int64_t k, std::string_view line) {
  std::array<uint8_t, kSpoolRecordBytes> record{};
  std::fill_n(record.begin(), kSpoolLineChars, static_cast<uint8_t>(' '));
  std::copy_n(line.begin(), std::min(line.size(), kSpoolLineChars), record.begin());
  const size_t last = line.substr(0, line.find('$')).find_last_not_of(' ');
  const auto column = static_cast<uint16_t>(last == std::string_view::npos ? 0 : std::min<size_t>(last + 1, 32767));
  record[kSpoolLineChars] = static_cast<uint8_t>(column & 0xFF);
  record[kSpoolLineChars + 1] = static_cast<uint8_t>(column >> 8);
  return file_.write(k, record);
}

std::optional<SpoolLine> SpoolFile::readLine(int64_t k) {
  std::array<uint8_t, kSpoolRecordBytes> record{};
  if (!file_.read(k, record)) return std::nullopt;
  SpoolLine line;
  std::copy_n(record.begin(), kSpoolLineChars, line.text.begin());
  line.lastNonBlank = static_cast<int16_t>(record[kSpoolLineChars] | (record[kSpoolLineChars + 1] << 8));
  return line;
}

DirectAccessResult SpoolFile::writeWords(int64_t k, const SpoolWords& words) {
  std::array<uint8_t, kSpoolRecordBytes> record{};
  for (size_t i = 0; i < words.size(); ++i) {
    // Unsigned, so the shift brings in no sign bits: -2 is stored as FE FF and reads back as -2.
    const auto w = static_cast<uint16_t>(words[i]);
    record[2 * i] = static_cast<uint8_t>(w & 0xFF);
    record[2 * i + 1] = static_cast<uint8_t>(w >> 8);
  }
  return file_.write(k, record);
}

std::optional<SpoolWords> SpoolFile::readWords(int64_t k) {
  std::array<uint8_t, kSpoolRecordBytes> record{};
  if (!file_.read(k, record)) return std::nullopt;
  SpoolWords words{};
  for (size_t i = 0; i < words.size(); ++i)
    words[i] = static_cast<int16_t>(static_cast<uint16_t>(record[2 * i] | (record[2 * i + 1] << 8)));
  return words;
}

}  // namespace zv
