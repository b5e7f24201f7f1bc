// Writes the seed corpus of the fuzzers: valid files of each kind the readers take, made by the
// program's own writers, so that a fuzzer starts from inputs that reach deep into its reader.
// Usage: zv_fuzz_seeds CORPUS_DIRECTORY HELP_FILE (the corpus is fuzz/corpus of the source tree).
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "exchange/byte_stream.h"
#include "exchange/card_writer.h"
#include "exchange/csv_format.h"
#include "exchange/matrix_market.h"
#include "exchange/worksheet_writer.h"
#include "platform/memory_console.h"
#include "platform/text_file.h"
#include "shell/quit_module.h"
#include "shell/start_up.h"
#include "store/matrix_directory.h"
#include "workbench/workbench.h"

namespace fs = std::filesystem;
using namespace zv;

namespace {

struct Sample {
  std::string name;
  int16_t rows;
  int16_t cols;
  std::vector<double> values;
};

std::vector<Sample> samples() {
  return {
      {"A", 2, 2, {1.0, 2.0, 2.0, 1.0}},
      {"B", 2, 3, {1.5, -2.25, 0.0, 4e-300, 1e300, -7.0}},
      {"C", 3, 3, {1.0, 0.5, 1.0 / 3.0, 0.5, 1.0 / 3.0, 0.25, 1.0 / 3.0, 0.25, 0.2}},
      {"D", 1, 4, {0.0, 0.0, 3.0, 0.0}},
  };
}

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// A problem quit with the first `count` samples: its restart file and matrix files, joined as the
// start-up fuzzer cuts them. A pool other than 5000 values adds its record to the restart file.
std::string startUpSeed(const fs::path& scratch, size_t count, std::optional<int32_t> pool = std::nullopt) {
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  MemoryConsole console;
  Workbench wb(console, scratch);
  wb.poolSizeAsked = pool;
  console.type("FZZ\r");
  startUp(wb);
  const std::vector<Sample> all = samples();
  for (size_t k = 0; k < count && k < 3; ++k) {
    const Sample& s = all[k];
    int16_t slot = 0;
    if (prepareNewMatrix(wb, makeName(s.name), s.rows, s.cols, slot) != CreateResult::Ok) std::abort();
    double* v = wb.store.pool.ptr(wb.store.directory.record(slot).poolIndex);
    for (size_t i = 0; i < s.values.size(); ++i) v[i] = s.values[i];
    commitNewMatrix(wb, slot);
  }
  console.type("\r");
  if (!quitModule(wb)) std::abort();
  std::string seed = readAll(scratch / "FZZ.RST");
  for (const char* name : {"A.FZZ", "B.FZZ", "C.FZZ"}) {
    seed += "ZVFILE--";
    if (fs::exists(scratch / name)) seed += readAll(scratch / name);
  }
  return seed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: zv_fuzz_seeds CORPUS_DIRECTORY HELP_FILE\n";
    return 2;
  }
  const fs::path corpus = argv[1];
  const fs::path scratch = fs::temp_directory_path() / ("zv-seeds-" + std::to_string(::getpid()));

  for (size_t count = 0; count <= 3; ++count)
    writeAll(corpus / "startup_files_fuzz" / ("problem-" + std::to_string(count)), startUpSeed(scratch, count));
  writeAll(corpus / "startup_files_fuzz" / "problem-3-pool", startUpSeed(scratch, 3, 100000));

  fs::create_directories(scratch);
  for (const Sample& s : samples()) {
    const MatrixToWrite m{makeName(s.name), s.values.data(), s.rows, s.cols, 0};
    ByteStream sheet;
    if (!sheet.create(scratch / "S.WKS") || writeWorksheet(sheet, m) != WriteResult::Ok || !sheet.close()) std::abort();
    writeAll(corpus / "worksheet_reader_fuzz" / ("sheet-" + s.name), readAll(scratch / "S.WKS"));

    TextFile deck;
    if (!deck.create(scratch / "D.DAT") || writeCardDeck(deck, m) != WriteResult::Ok || !deck.close()) std::abort();
    // The first three bytes choose the positions and the answers; the deck follows.
    writeAll(corpus / "card_reader_fuzz" / ("deck-" + s.name), std::string("\x01\x02\x03", 3) + readAll(scratch / "D.DAT"));
  }

  // The files of one matrix: the samples and values only these formats hold, as the writers write
  // them; then what other programs write and the writers never do.
  std::vector<Sample> oneMatrix = samples();
  const double inf = std::numeric_limits<double>::infinity();
  oneMatrix.push_back({"E", 2, 3, {0.1 + 0.2, -inf, inf, std::numeric_limits<double>::quiet_NaN(), -0.0, 5e-324}});
  for (const Sample& s : oneMatrix) {
    const MatrixToWrite m{makeName(s.name), s.values.data(), s.rows, s.cols, 0};
    ByteStream mtx;
    if (!mtx.create(scratch / "M.MTX") || writeMatrixMarket(mtx, m) != WriteResult::Ok || !mtx.close()) std::abort();
    writeAll(corpus / "matrix_market_reader_fuzz" / ("array-" + s.name), readAll(scratch / "M.MTX"));
    ByteStream csv;
    if (!csv.create(scratch / "C.CSV") || writeCsv(csv, m) != WriteResult::Ok || !csv.close()) std::abort();
    writeAll(corpus / "csv_reader_fuzz" / ("rows-" + s.name), readAll(scratch / "C.CSV"));
  }
  const std::pair<const char*, std::string> matrixMarket[] = {
      {"coordinate-symmetric",
       "%%MatrixMarket matrix coordinate real symmetric\n% comment\n\n3 3 4\n1 1 4.5\n3 1 -2\n2 2 1e-3\n3 1 1\n"},
      {"coordinate-pattern", "%%MatrixMarket matrix coordinate pattern general\n2 3 2\n1 3\n2 1\n"},
      {"array-skew", "%%matrixmarket MATRIX array integer skew-symmetric\r\n3 3\r\n1\r\n-2\r\n3\r\n"},
  };
  for (const auto& [name, text] : matrixMarket) writeAll(corpus / "matrix_market_reader_fuzz" / name, text);
  const std::pair<const char*, std::string> csvFiles[] = {
      {"header-quoted", "\xEF\xBB\xBF\"a\",\"b, c\"\r\n\"1.5\",2\r\n,-inf\r\n"},
      {"semicolons-trailing", "# x;y\n1;2;\n\n3;4;\n"},
      {"tabs", "1\t2\t3\n4\t\t6\n"},
  };
  for (const auto& [name, text] : csvFiles) writeAll(corpus / "csv_reader_fuzz" / name, text);
  const std::string help = readAll(argv[2]);
  if (help.empty()) std::abort();
  writeAll(corpus / "help_file_fuzz" / "built-help", help);
  // The index and the first topic alone: small enough for the fuzzer to change every byte.
  writeAll(corpus / "help_file_fuzz" / "first-topic", help.substr(0, 3 * 256));

  // The format reader: the first byte picks the format, the rest is the record text.
  const std::pair<const char*, std::string> formatted[] = {
      {"header", std::string("\x00", 1) + "       3       4       0      12A       "},
      {"values", "\x01   1.000000000E+00  -2.500000000E-01   0.000000000E+00   1.000000000E+38\n"},
      {"fixed", "\x02      1.50000000     -2.25000000     1.0000E+05  -1.000D-03"},
      {"cards", "\x03" "ABCDEFGH12345678        NAME    "},
      {"mixed", "\x04XYZ   12\n   1.500  -2.250  1.00D+00\n   3.000   4.000 -1.00D-10"},
      {"repeated", "\x05   3  12\n     1     2     3    -4     5     6"},
      {"short", "\x06" "09/05/87   the rest"},
      {"fields", "\x07\x05\x03(1X,I5,F10.3,2(E12.4,1X),A8)"},
  };
  for (const auto& [name, bytes] : formatted) writeAll(corpus / "format_read_fuzz" / name, bytes);

  const char* numbers[] = {"12", "-32767", "1.5E+3", "  -0.25", ".5D-2", "1e38", "32768", "+7."};
  int n = 0;
  for (const char* text : numbers) writeAll(corpus / "parse_number_fuzz" / ("number-" + std::to_string(n++)), text);

  fs::remove_all(scratch);
  return 0;
}
