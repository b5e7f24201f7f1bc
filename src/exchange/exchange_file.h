#pragma once
// An exchange file open for a transfer: a file of lines or a byte stream, as its format is kept.
// The file manager keeps it open from one transfer to the next, so that several matrices can be
// written one after the other into one file, or read one after the other.

#include <cstdint>
#include <filesystem>
#include <string>

#include "exchange/byte_stream.h"
#include "exchange/exchange_source.h"
#include "platform/text_file.h"

namespace zv {

enum class TransferDirection : int16_t { Output = 1, Input = 2 };

struct ExchangeFile {
  std::string name;                                         // as typed; empty while no file is open
  TransferDirection direction = TransferDirection::Output;  // of the transfers since it was opened
  StreamKind stream = StreamKind::Lines;                    // which of lines and bytes is open
  int16_t currentNumber = 1;                                // the matrix of the file at which reading stands, from 1
  TextFile lines;
  ByteStream bytes;

  bool isOpen() const { return !name.empty(); }
  // The open file can serve a transfer of this kind on the file of this name.
  bool serves(const std::string& fileName, TransferDirection d, StreamKind kind) const {
    return isOpen() && name == fileName && direction == d && stream == kind;
  }
  // Opens the file: for input at its start; for output from its start, or after its last line
  // when `append` (a byte stream is always written from its start).
  bool open(const std::filesystem::path& path, const std::string& fileName, TransferDirection d, StreamKind kind,
            bool append);
  // False when what was written could not all reach the file; `error` says why.
  bool close(std::string& error);
  // Hands everything written to the disk before a transfer is told to have succeeded. False,
  // with the reason in `error`, when the disk refused it.
  bool sync(FileLayer& files, std::string& error);
  // Why the last operation on the open stream, or opening it, failed.
  const std::string& error() const { return stream == StreamKind::Bytes ? bytes.error() : lines.error(); }
};

}  // namespace zv
