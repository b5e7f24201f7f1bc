/*
 * Opens, closes and syncs an exchange file by passing the work to its line file or byte stream,
 * with the stream kind deciding which one is used.
 */
#include "exchange/exchange_file.h"

namespace zv {

bool ExchangeFile::open(const std::filesystem::path& path, const std::string& fileName, TransferDirection d,
                        StreamKind kind, bool append) {
  std::string ignored;
  // Whatever was open is closed first and its error dropped; a caller that needs that result calls
  // close beforehand.
  close(ignored);
  // The kind is known before opening, so that a failure to open finds its reason.
  stream = kind;
  bool ok = false;
  if (kind == StreamKind::Bytes)
    ok = d == TransferDirection::Input ? bytes.openForReading(path) : bytes.create(path);
  else if (d == TransferDirection::Input)
    ok = lines.openForReading(path);
  else
    ok = append ? lines.openForAppend(path) : lines.create(path);
  // The name is still empty here, so isOpen() stays false after a failure.
  if (!ok) return false;
  name = fileName;
  direction = d;
  currentNumber = 1;
  return true;
}

bool ExchangeFile::close(std::string& error) {
  const bool linesClosed = lines.close();
  const bool bytesClosed = bytes.close();
  if (!linesClosed) error = lines.error();
  if (!bytesClosed) error = bytes.error();
  name.clear();
  currentNumber = 1;
  return linesClosed && bytesClosed;
}

bool ExchangeFile::sync(FileLayer& files, std::string& error) {
  const bool ok = stream == StreamKind::Bytes ? bytes.sync(files) : lines.sync(files);
  if (!ok) error = this->error();
  return ok;
}

}  // namespace zv
