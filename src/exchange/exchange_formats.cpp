/*
 * Ties the form text of each exchange format to the functions that check, write and read it, and
 * runs them on an open file. A caller picks an entry of the table, asks for the checks before
 * opening a file, and then has one matrix written or read. The entry's stream kind says how the
 * file is opened, while the type of writer or reader held picks its lines or its bytes, so a
 * compile-time check makes them agree.
 */
#include "exchange/exchange_formats.h"

#include <algorithm>
#include <array>
#include <string>

#include "exchange/card_reader.h"
#include "exchange/card_writer.h"
#include "exchange/csv_format.h"
#include "exchange/dmi_writer.h"
#include "exchange/matrix_market.h"
#include "exchange/worksheet_format.h"
#include "exchange/worksheet_reader.h"
#include "exchange/worksheet_writer.h"

namespace zv {

namespace {

// The order counts: the file manager's form keeps the number of an entry, from 1, and starts at 1.
// Members left out take the defaults of ExchangeFormat, so DMI, which names no reader, gives
// canRead() false.
constexpr std::array kFormats = {
    ExchangeFormat{.choice = "FEMDECK",
                   .stream = StreamKind::Lines,
                   .severalPerFile = true,
                   .write = writeCardDeck,
                   .read = readCardDeck},
    ExchangeFormat{.choice = "  QEL  ",
                   .stream = StreamKind::Lines,
                   .severalPerFile = true,
                   .write = writeCardDeck,
                   .read = readCardDeck},
    ExchangeFormat{.choice = "  DMI  ",
                   .stream = StreamKind::Lines,
                   .severalPerFile = true,
                   .checkBeforeWriting = checkDmiFields,
                   .write = writeDmi},
    ExchangeFormat{.choice = " LOTUS ",
                   .stream = StreamKind::Bytes,
                   .severalPerFile = false,
                   .maxRows = worksheet::kMaxRows,
                   .maxCols = worksheet::kMaxColumns,
                   .write = writeWorksheet,
                   .read = readWorksheet},
    ExchangeFormat{.choice = "  MTX  ",
                   .stream = StreamKind::Bytes,
                   .severalPerFile = false,
                   .readsWholeFile = true,
                   .write = writeMatrixMarket,
                   .read = readMatrixMarket},
    ExchangeFormat{.choice = "  CSV  ",
                   .stream = StreamKind::Bytes,
                   .severalPerFile = false,
                   .readsWholeFile = true,
                   .write = writeCsv,
                   .read = readCsv},
};

// Every format has a choice of the field's width, and a writer and reader for the kind of file it
// is kept in; a reader of the whole file is one of a byte stream holding one matrix.
constexpr bool wellFormed(const ExchangeFormat& f) {
  const bool lines = f.stream == StreamKind::Lines;
  // The variant tests are compared with lines, not just tested, so a byte writer in a Lines entry
  // fails the build as a line writer in a Bytes entry does.
  return f.choice.size() == 7 && std::holds_alternative<LineWriter>(f.write) == lines &&
         (!f.readsWholeFile || (!lines && !f.severalPerFile)) &&
         (!f.canRead() || std::holds_alternative<LineReader>(f.read) == lines);
}
static_assert(std::ranges::all_of(kFormats, wellFormed));

}  // namespace

std::string_view ExchangeFormat::name() const {
  const size_t first = choice.find_first_not_of(' ');
  // For "  QEL  " first is 2 and the last non-blank is at 4, so 3 characters are kept. An
  // all-blank choice gives an empty view, where substr() from npos would throw.
  return first == std::string_view::npos ? choice.substr(0, 0)
                                         : choice.substr(first, choice.find_last_not_of(' ') - first + 1);
}

std::span<const ExchangeFormat> exchangeFormats() { return kFormats; }

bool fitsFormat(const ExchangeFormat& format, int32_t rows, int32_t cols) {
  return rows <= format.maxRows && cols <= format.maxCols;
}

std::string writeRefusal(const ExchangeFormat& format, WriteResult why) {
  // Any result but TooLarge gets the terms message, so callers must sort out Ok and Failed
  // beforehand.
  if (why != WriteResult::TooLarge) return "TERMS EXCEED OUTPUT LIMITS";
  return std::string(format.name()) + " HOLDS AT MOST " + std::to_string(format.maxRows) + " ROWS AND " +
         std::to_string(format.maxCols) + " COLUMNS";
}

WriteResult checkBeforeWriting(const ExchangeFormat& format, const MatrixToWrite& m) {
  // The shape comes first, so the format's own check sees only matrices within its limits.
  if (!fitsFormat(format, m.rows, m.cols)) return WriteResult::TooLarge;
  return format.checkBeforeWriting == nullptr ? WriteResult::Ok : format.checkBeforeWriting(m);
}

WriteResult writeExchangeMatrix(const ExchangeFormat& format, ExchangeFile& file, const MatrixToWrite& m) {
  if (const LineWriter* write = std::get_if<LineWriter>(&format.write)) {
    const WriteResult result = (*write)(file.lines, m);
    // The flush is tried only after Ok: a writer's refusal is returned unchanged, and a failing
    // flush turns Ok into Failed.
    return result != WriteResult::Ok || file.lines.flush() ? result : WriteResult::Failed;
  }
  const WriteResult result = std::get<ByteWriter>(format.write)(file.bytes, m);
  return result != WriteResult::Ok || file.bytes.flush() ? result : WriteResult::Failed;
}

ReaderError readExchangeMatrix(const ExchangeFormat& format, ExchangeFile& file, ReadRequest& request,
                               MatrixSink& into) {
  request.currentNumber = file.currentNumber;
  // Remains the answer when the format has no reader or the rewind fails.
  ReaderError error = ReaderError::ReadError;
  if (const LineReader* read = std::get_if<LineReader>(&format.read)) {
    FileLines in(file.lines);
    error = (*read)(in, request, into);
  } else if (const ByteReader* read = std::get_if<ByteReader>(&format.read)) {
    if (!format.readsWholeFile || file.bytes.rewind()) error = (*read)(file.bytes, request, into);
  }
  // Copied back after a failure too, so file and request agree whatever the outcome.
  file.currentNumber = request.currentNumber;
  return error;
}

}  // namespace zv
