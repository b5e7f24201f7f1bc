#pragma once
// The exchange formats, one entry each: its text on the file manager's form, the kind of file it
// is kept in, whether a file holds several matrices, the check before writing, its writer and its
// reader. Whatever moves matrices between the store and exchange files walks this table, and a
// new format is one more entry of it.

#include <span>
#include <string_view>
#include <variant>

#include "exchange/byte_stream.h"
#include "exchange/exchange_file.h"
#include "exchange/exchange_source.h"
#include "exchange/matrix_sink.h"
#include "exchange/matrix_to_write.h"
#include "exchange/reader_error.h"
#include "platform/text_file.h"

namespace zv {

// Refuses a matrix the format cannot hold (WriteResult::TermsExceedLimits), before its file is
// opened.
using WriteCheck = WriteResult (*)(const MatrixToWrite& m);
// Writes one matrix at the file's current place (a format of one matrix per file: from its start).
using LineWriter = WriteResult (*)(TextFile& out, const MatrixToWrite& m);
using ByteWriter = WriteResult (*)(ByteStream& out, const MatrixToWrite& m);
// Reads the matrix the request names from the source's current place into the sink.
using LineReader = ReaderError (*)(LineSource& in, ReadRequest& request, MatrixSink& into);
using ByteReader = ReaderError (*)(ByteSource& in, ReadRequest& request, MatrixSink& into);

struct ExchangeFormat {
  // The 7 characters of the form's Matrix Format field.
  std::string_view choice;
  StreamKind stream;
  // Matrices follow each other in a file, so output may go to the end of a file (mode APPEND).
  // Else a file holds one matrix and is always written from its start (mode OVER).
  bool severalPerFile;
  // The reader takes the whole file as its matrix: every reading starts at the file's start, also
  // on a file still open from the reading before. Else a reading goes on where the last one
  // ended.
  bool readsWholeFile = false;
  // The largest matrix a file of the format holds; a larger one is refused before its file is
  // opened (WriteResult::TooLarge).
  int16_t maxRows = 32767;
  int16_t maxCols = 32767;
  // None: every matrix can be written.
  WriteCheck checkBeforeWriting = nullptr;
  // The writer and the reader, both of the format's kind of file; a format without a reader
  // (monostate) is not read.
  std::variant<LineWriter, ByteWriter> write;
  std::variant<std::monostate, LineReader, ByteReader> read = std::monostate{};

  constexpr bool canRead() const { return !std::holds_alternative<std::monostate>(read); }
  // The choice without its blanks, as messages name the format.
  std::string_view name() const;
};

// The formats in the order the form offers them.
std::span<const ExchangeFormat> exchangeFormats();

// The format's checks: TooLarge beyond its rows or columns, then its own check; Ok when both pass.
WriteResult checkBeforeWriting(const ExchangeFormat& format, const MatrixToWrite& m);
// Whether a file of the format holds a matrix of this shape (the part of the check that needs no
// values).
bool fitsFormat(const ExchangeFormat& format, int32_t rows, int32_t cols);
// Why the format refuses a matrix (TermsExceedLimits or TooLarge of a check or a writer), as the
// file manager and the shell tell it: "TERMS EXCEED OUTPUT LIMITS", "LOTUS HOLDS AT MOST 2048
// ROWS AND 256 COLUMNS".
std::string writeRefusal(const ExchangeFormat& format, WriteResult why);

// Writes the matrix into the file, open for output as the format is kept, and hands what was
// written to the system. Failed: file.error() says why.
WriteResult writeExchangeMatrix(const ExchangeFormat& format, ExchangeFile& file, const MatrixToWrite& m);

// Reads from the file, open for input as the format is kept, into the sink; the file's
// currentNumber stands for the request's, and moves on with it. Only for a format that canRead().
// A format that readsWholeFile is read from the file's start; one that cannot go back there fails
// with ReadError.
ReaderError readExchangeMatrix(const ExchangeFormat& format, ExchangeFile& file, ReadRequest& request,
                               MatrixSink& into);

}  // namespace zv
