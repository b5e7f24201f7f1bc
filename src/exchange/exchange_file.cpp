#include "exchange/exchange_file.h"

namespace zv {

bool ExchangeFile::open(const std::filesystem::path& path, const std::string& fileName, TransferDirection d,
                        bool asWorksheet, bool append) {
  close();
  bool ok = false;
  if (asWorksheet)
    ok = d == TransferDirection::Input ? bytes.openForReading(path) : bytes.create(path);
  else if (d == TransferDirection::Input)
    ok = lines.openForReading(path);
  else
    ok = append ? lines.openForAppend(path) : lines.create(path);
  if (!ok) return false;
  name = fileName;
  direction = d;
  worksheet = asWorksheet;
  currentNumber = 1;
  return true;
}

void ExchangeFile::close() {
  lines.close();
  bytes.close();
  name.clear();
  currentNumber = 1;
}

}  // namespace zv
