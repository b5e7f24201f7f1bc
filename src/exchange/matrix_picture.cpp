#include "exchange/matrix_picture.h"

#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "format/formatter.h"
#include "numeric/statistics.h"
#include "platform/scope_exit.h"
#include "platform/text_case.h"
#include "platform/work_directory.h"
#include "store/column_major.h"

namespace zv {

namespace {

constexpr int32_t kLongestSide = 2000;
constexpr int32_t kShortestSide = 200;

// The sixteen PC text colours; the magnitude picture's palette, so a pixel holds its colour number.
constexpr std::array<png_color, 16> kPcColours = {{{0x00, 0x00, 0x00},
                                                   {0x00, 0x00, 0xAA},
                                                   {0x00, 0xAA, 0x00},
                                                   {0x00, 0xAA, 0xAA},
                                                   {0xAA, 0x00, 0x00},
                                                   {0xAA, 0x00, 0xAA},
                                                   {0xAA, 0x55, 0x00},
                                                   {0xAA, 0xAA, 0xAA},
                                                   {0x55, 0x55, 0x55},
                                                   {0x55, 0x55, 0xFF},
                                                   {0x55, 0xFF, 0x55},
                                                   {0x55, 0xFF, 0xFF},
                                                   {0xFF, 0x55, 0x55},
                                                   {0xFF, 0x55, 0xFF},
                                                   {0xFF, 0xFF, 0x55},
                                                   {0xFF, 0xFF, 0xFF}}};
constexpr uint8_t kWhite = 15;

std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string formatted(const Format& format, double value) { return std::string(trimmed(formatLine(format, {value}))); }

// One byte a pixel before the squares are drawn: the palette colour or the grey of each block,
// block rows from the top.
struct Cells {
  int32_t rows = 0;
  int32_t cols = 0;
  std::vector<uint8_t> bytes;
  uint8_t& at(int32_t r, int32_t c) {
    return bytes[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)];
  }
};

uint8_t magnitudeColour(const MagnitudeScale& scale, const BlockTally& t) {
  if (t.nonzeros == 0) return kWhite;
  return static_cast<uint8_t>(levelColours(magnitudeLevel(scale.vmax, t.sum / t.elements, scale.step)));
}

uint8_t populationGrey(const BlockTally& t) {
  const double fraction = static_cast<double>(t.nonzeros) / static_cast<double>(t.elements);
  return static_cast<uint8_t>(std::lround(255.0 * (1.0 - fraction)));
}

Cells mapCells(ColumnMajor<const double> m, int32_t block, PictureMap map, const MagnitudeScale& scale) {
  Cells cells;
  cells.rows = (m.rows() + block - 1) / block;
  cells.cols = (m.cols() + block - 1) / block;
  cells.bytes.resize(static_cast<size_t>(cells.rows) * static_cast<size_t>(cells.cols));
  const bool magnitude = map == PictureMap::Magnitude;
  if (block == 1) {
    // One element a pixel: its block is the element alone, taken in the values' own order.
    for (int j = 1; j <= m.cols(); ++j) {
      const double* column = m.column(j);
      for (int i = 1; i <= m.rows(); ++i) {
        const double a = column[i - 1];
        const BlockTally t{1, a != 0.0 ? 1 : 0, a};
        cells.at(i - 1, j - 1) = magnitude ? magnitudeColour(scale, t) : populationGrey(t);
      }
    }
    return cells;
  }
  for (int r = 0; r < cells.rows; ++r) {
    const int firstRow = r * block + 1;
    const int lastRow = std::min(firstRow + block - 1, m.rows());
    for (int c = 0; c < cells.cols; ++c) {
      const int firstCol = c * block + 1;
      const BlockTally t = tallyBlock(m, firstRow, lastRow, firstCol, std::min(firstCol + block - 1, m.cols()));
      cells.at(r, c) = magnitude ? magnitudeColour(scale, t) : populationGrey(t);
    }
  }
  return cells;
}

// Everything libpng sees while it writes, plain data only: libpng leaves a failed write by
// jumping back to the start of the encoding, past every frame in between.
struct PngJob {
  const Cells* cells = nullptr;
  int32_t square = 1;
  bool palette = false;
  png_text* texts = nullptr;
  int textCount = 0;
  uint8_t* row = nullptr;  // one byte per pixel of a picture row
  std::FILE* file = nullptr;
  int writeError = 0;       // the errno of the write or flush that failed
  char message[200] = {0};  // or what libpng found wrong
};

void onPngError(png_structp png, png_const_charp message) {
  auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
  std::snprintf(job->message, sizeof job->message, "%s", message);
  png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

void writeBytes(png_structp png, png_bytep data, size_t length) {
  auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
  if (std::fwrite(data, 1, length, job->file) != length) {
    job->writeError = errno != 0 ? errno : EIO;
    png_error(png, "write failed");
  }
}

void flushBytes(png_structp png) {
  auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
  if (std::fflush(job->file) != 0) {
    job->writeError = errno != 0 ? errno : EIO;
    png_error(png, "flush failed");
  }
}

bool encodePng(PngJob& job) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, onPngError, onPngWarning);
  if (png == nullptr) {
    std::snprintf(job.message, sizeof job.message, "%s", std::strerror(ENOMEM));
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(job.message, sizeof job.message, "%s", std::strerror(ENOMEM));
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  const Cells& cells = *job.cells;
  const auto width = static_cast<png_uint_32>(cells.cols * job.square);
  const auto height = static_cast<png_uint_32>(cells.rows * job.square);
  png_set_write_fn(png, &job, writeBytes, flushBytes);
  // Sixteen palette colours fit in four bits a pixel; the greys take eight.
  png_set_IHDR(png, info, width, height, job.palette ? 4 : 8,
               job.palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (job.palette) png_set_PLTE(png, info, kPcColours.data(), static_cast<int>(kPcColours.size()));
  png_set_text(png, info, job.texts, job.textCount);
  // A map is areas of few colours: its rows go unfiltered and are packed as runs of repeated
  // bytes, the quickest packing that still shrinks such areas well.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 1);
  png_set_compression_strategy(png, Z_RLE);
  png_write_info(png, info);
  png_set_packing(png);
  for (int r = 0; r < cells.rows; ++r) {
    const uint8_t* cell = cells.bytes.data() + static_cast<size_t>(r) * static_cast<size_t>(cells.cols);
    if (job.square == 1) {
      png_write_row(png, cell);
      continue;
    }
    uint8_t* pixel = job.row;
    for (int c = 0; c < cells.cols; ++c) {
      std::memset(pixel, cell[c], static_cast<size_t>(job.square));
      pixel += job.square;
    }
    for (int k = 0; k < job.square; ++k) png_write_row(png, job.row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

PictureGeometry pictureGeometry(int32_t rows, int32_t cols) {
  PictureGeometry g;
  if (rows < 1 || cols < 1) return g;
  const int32_t longer = std::max(rows, cols);
  g.block = (longer + kLongestSide - 1) / kLongestSide;
  g.square = longer < kShortestSide ? (kShortestSide + longer - 1) / longer : 1;
  g.width = (cols + g.block - 1) / g.block * g.square;
  g.height = (rows + g.block - 1) / g.block * g.square;
  return g;
}

bool hasPictureExtension(std::string_view fileName) {
  constexpr std::string_view kExtension = ".png";
  if (fileName.size() < kExtension.size()) return false;
  return sameIgnoringCase(fileName.substr(fileName.size() - kExtension.size()), kExtension);
}

bool writeMatrixPicture(const std::filesystem::path& file, const PictureSubject& subject, PictureMap map,
                        std::string& error) {
  FileLayer system;
  return writeMatrixPicture(system, file, subject, map, error);
}

bool writeMatrixPicture(FileLayer& files, const std::filesystem::path& file, const PictureSubject& subject,
                        PictureMap map, std::string& error) {
  if (subject.values == nullptr || subject.rows < 1 || subject.cols < 1) {
    error = "the matrix has no values";
    return false;
  }
  static const Format densityFormat("(F8.2)");
  static const Format levelFormat("(1PE12.4)");
  const ColumnMajor<const double> m(subject.values, subject.rows, subject.cols);
  const PictureGeometry g = pictureGeometry(subject.rows, subject.cols);
  const bool magnitude = map == PictureMap::Magnitude;
  const MagnitudeScale scale = magnitude ? magnitudeScale(m) : MagnitudeScale{};
  const Cells cells = mapCells(m, g.block, map, scale);

  std::string title(trimmed(subject.name));
  title += " of problem ";
  title += trimmed(subject.problemId);
  std::string description = "ROWS " + std::to_string(subject.rows) + " COLS " + std::to_string(subject.cols) +
                            " DENSITY " + formatted(densityFormat, static_cast<double>(subject.density));
  if (magnitude) {
    for (int k = 1; k <= 12; ++k)
      description += "\nLEVEL " + std::to_string(k) + " " + formatted(levelFormat, levelValue(scale, k));
  }
  std::array<char, 6> titleKey = {'T', 'i', 't', 'l', 'e', '\0'};
  std::array<char, 12> descriptionKey = {'D', 'e', 's', 'c', 'r', 'i', 'p', 't', 'i', 'o', 'n', '\0'};
  std::array<png_text, 2> texts{};
  texts[0].compression = PNG_TEXT_COMPRESSION_NONE;
  texts[0].key = titleKey.data();
  texts[0].text = title.data();
  texts[0].text_length = title.size();
  texts[1].compression = PNG_TEXT_COMPRESSION_NONE;
  texts[1].key = descriptionKey.data();
  texts[1].text = description.data();
  texts[1].text_length = description.size();
  std::vector<uint8_t> row(static_cast<size_t>(g.width));

  std::string temporary;
  const int fd = createDurableTemporary(files, file, temporary, error);
  if (fd < 0) return false;
  ScopeExit removeTemporary([&temporary] { ::unlink(temporary.c_str()); });
  std::FILE* f = ::fdopen(fd, "wb");
  if (f == nullptr) {
    error = std::strerror(errno);
    ::close(fd);
    return false;
  }
  PngJob job;
  job.cells = &cells;
  job.square = g.square;
  job.palette = magnitude;
  job.texts = texts.data();
  job.textCount = static_cast<int>(texts.size());
  job.row = row.data();
  job.file = f;
  bool ok = encodePng(job);
  if (!ok) error = job.writeError != 0 ? std::strerror(job.writeError) : job.message;
  if (ok && (std::fflush(f) != 0 || files.sync(::fileno(f)) != 0)) {
    ok = false;
    error = std::strerror(errno);
  }
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    error = std::strerror(errno);
  }
  if (ok && files.rename(temporary, file) != 0) {
    ok = false;
    error = std::strerror(errno);
  }
  if (!ok) return false;
  removeTemporary.dismiss();
  // The rename reaches the disk only with the directory.
  if (files.syncDirectory(file.parent_path()) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace zv
