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
#include <memory>
#include <thread>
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
  // Every cell is set by the map before it is read; left unset until then, the pages are first
  // touched by the threads that fill them.
  std::unique_ptr<uint8_t[]> bytes;
  size_t count() const { return static_cast<size_t>(rows) * static_cast<size_t>(cols); }
  const uint8_t* row(int32_t r) const { return bytes.get() + static_cast<size_t>(r) * static_cast<size_t>(cols); }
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

// The cells of columns [firstCol, lastCol) when each element is a pixel (its block is the
// element alone). The colours are worked out down the columns, where the values lie, a band of
// columns at a time, and then set into the rows of cells a band's width at a time.
void elementCells(ColumnMajor<const double> m, bool magnitude, const MagnitudeScale& scale, int32_t firstCol,
                  int32_t lastCol, Cells& cells) {
  constexpr int32_t kBand = 32;
  const auto rows = static_cast<size_t>(m.rows());
  std::vector<int32_t> levels(rows);
  std::vector<uint8_t> band(rows * kBand);
  for (int32_t c0 = firstCol; c0 < lastCol; c0 += kBand) {
    const int32_t width = std::min(kBand, lastCol - c0);
    for (int32_t b = 0; b < width; ++b) {
      const double* column = m.column(c0 + b + 1);
      uint8_t* colours = band.data() + static_cast<size_t>(b) * rows;
      if (magnitude) {
        magnitudeLevels(scale.vmax, scale.step, column, rows, levels.data());
        for (size_t i = 0; i < rows; ++i)
          colours[i] = column[i] != 0.0 ? static_cast<uint8_t>(levelColours(levels[i])) : kWhite;
      } else {
        for (size_t i = 0; i < rows; ++i) colours[i] = column[i] != 0.0 ? uint8_t{0} : uint8_t{255};
      }
    }
    for (size_t i = 0; i < rows; ++i) {
      uint8_t* cell = &cells.at(static_cast<int32_t>(i), c0);
      for (int32_t b = 0; b < width; ++b) cell[b] = band[static_cast<size_t>(b) * rows + i];
    }
  }
}

// The cells of the cell rows [firstRow, lastRow) when a pixel stands for a block of elements.
void blockCells(ColumnMajor<const double> m, int32_t block, bool magnitude, const MagnitudeScale& scale,
                int32_t firstRow, int32_t lastRow, Cells& cells) {
  for (int32_t r = firstRow; r < lastRow; ++r) {
    const int top = r * block + 1;
    const int bottom = std::min(top + block - 1, m.rows());
    for (int32_t c = 0; c < cells.cols; ++c) {
      const int left = c * block + 1;
      const BlockTally t = tallyBlock(m, top, bottom, left, std::min(left + block - 1, m.cols()));
      cells.at(r, c) = magnitude ? magnitudeColour(scale, t) : populationGrey(t);
    }
  }
}

// How many threads share the work on a matrix of this many elements: one below a million, at
// most four.
int32_t partsFor(int64_t elements) {
  constexpr int64_t kElementsAPart = int64_t{1} << 20;
  const auto threads = static_cast<int64_t>(std::max(1u, std::thread::hardware_concurrency()));
  return static_cast<int32_t>(std::clamp<int64_t>(elements / kElementsAPart, 1, std::min<int64_t>(threads, 4)));
}

// Runs part(p) for p = 0 .. parts - 1, all but the first on threads of their own.
template <typename Part>
void runParts(int32_t parts, const Part& part) {
  std::vector<std::thread> helpers;
  for (int32_t p = 1; p < parts; ++p) helpers.emplace_back(part, p);
  part(0);
  for (std::thread& t : helpers) t.join();
}

// The largest and smallest of some values. The first part of a matrix starts from its first
// value, whatever it is (the magnitude scale's rule: a leading NaN makes the scale NaN); a later
// part starts from its first value that is a number, so that the extremes merged part after part
// are exactly those of one scan of all the values in their order.
struct Extremes {
  bool found = false;
  double vmax = 0.0;
  double vmin = 0.0;

  void scan(const double* values, size_t n, bool first) {
    size_t k = 0;
    for (; !found && k < n; ++k) {
      if (first || values[k] == values[k]) {
        vmax = vmin = values[k];
        found = true;
      }
    }
    for (; k < n; ++k) {
      if (values[k] > vmax) vmax = values[k];
      if (values[k] < vmin) vmin = values[k];
    }
  }
  void merge(const Extremes& later) {
    if (!later.found) return;
    if (later.vmax > vmax) vmax = later.vmax;
    if (later.vmin < vmin) vmin = later.vmin;
  }
};

// magnitudeScale of the matrix, its values shared out between threads as the cells are.
MagnitudeScale pictureScale(ColumnMajor<const double> m) {
  const size_t n = static_cast<size_t>(m.rows()) * static_cast<size_t>(m.cols());
  const int32_t parts = partsFor(static_cast<int64_t>(n));
  if (parts == 1) return magnitudeScale(m);
  std::vector<Extremes> found(static_cast<size_t>(parts));
  runParts(parts, [&](int32_t p) {
    const size_t first = n * static_cast<size_t>(p) / static_cast<size_t>(parts);
    const size_t last = n * static_cast<size_t>(p + 1) / static_cast<size_t>(parts);
    found[static_cast<size_t>(p)].scan(m.values() + first, last - first, p == 0);
  });
  for (int32_t p = 1; p < parts; ++p) found.front().merge(found[static_cast<size_t>(p)]);
  return magnitudeScaleOf(found.front().vmax, found.front().vmin);
}

// One colour a cell. A large matrix is shared out between a few threads, each its own cells (the
// columns, or the cell rows, of a part), so the picture takes little longer than reading the
// matrix; every cell is worked out as it would be alone.
Cells mapCells(ColumnMajor<const double> m, int32_t block, PictureMap map, const MagnitudeScale& scale) {
  Cells cells;
  cells.rows = (m.rows() + block - 1) / block;
  cells.cols = (m.cols() + block - 1) / block;
  cells.bytes.reset(new uint8_t[cells.count()]);
  const bool magnitude = map == PictureMap::Magnitude;
  const int32_t along = block == 1 ? cells.cols : cells.rows;
  const int32_t parts = partsFor(int64_t{m.rows()} * m.cols());
  runParts(parts, [&](int32_t p) {
    const auto first = static_cast<int32_t>(int64_t{along} * p / parts);
    const auto last = static_cast<int32_t>(int64_t{along} * (p + 1) / parts);
    if (block == 1) {
      elementCells(m, magnitude, scale, first, last, cells);
    } else {
      blockCells(m, block, magnitude, scale, first, last, cells);
    }
  });
  return cells;
}

// Whether deflating the cells is worth its time: a map of areas (a sparse matrix, a band, blocks)
// shrinks to a fraction, while one whose neighbouring pixels mostly differ would take most of the
// picture's time to shrink by a little.
bool worthDeflating(const Cells& cells) {
  size_t same = 0;
  for (int32_t r = 0; r < cells.rows; ++r) {
    const uint8_t* row = cells.row(r);
    for (int32_t c = 1; c < cells.cols; ++c) same += row[c] == row[c - 1] ? 1 : 0;
  }
  return same * 2 >= cells.count();
}

// Everything libpng sees while it writes, plain data only: libpng leaves a failed write by
// jumping back to the start of the encoding, past every frame in between.
struct PngJob {
  const Cells* cells = nullptr;
  int32_t square = 1;
  bool palette = false;
  png_text* texts = nullptr;
  int textCount = 0;
  uint8_t* row = nullptr;  // room for one picture row of bytes
  bool deflate = true;     // the rows are deflated; else stored as they are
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
  png_set_compression_level(png, job.deflate ? 1 : 0);
  png_set_compression_strategy(png, Z_RLE);
  png_write_info(png, info);
  for (int r = 0; r < cells.rows; ++r) {
    const uint8_t* cell = cells.row(r);
    uint8_t* pixel = job.row;
    if (job.palette) {
      // Two pixels a byte, the left one in the high four bits.
      const int32_t width = cells.cols * job.square;
      if (job.square == 1) {
        for (int32_t x = 0; x + 1 < width; x += 2)
          pixel[x / 2] = static_cast<uint8_t>(cell[x] << 4 | cell[x + 1]);
        if (width % 2 != 0) pixel[width / 2] = static_cast<uint8_t>(cell[width - 1] << 4);
      } else {
        std::memset(pixel, 0, static_cast<size_t>((width + 1) / 2));
        for (int32_t x = 0; x < width; ++x) {
          const uint8_t colour = cell[x / job.square];
          pixel[x / 2] = static_cast<uint8_t>(pixel[x / 2] | (x % 2 == 0 ? colour << 4 : colour));
        }
      }
    } else if (job.square == 1) {
      pixel = const_cast<uint8_t*>(cell);  // libpng only reads the row
    } else {
      for (int c = 0; c < cells.cols; ++c)
        std::memset(pixel + static_cast<size_t>(c) * static_cast<size_t>(job.square), cell[c],
                    static_cast<size_t>(job.square));
    }
    for (int k = 0; k < job.square; ++k) png_write_row(png, pixel);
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
  const MagnitudeScale scale = magnitude ? pictureScale(m) : MagnitudeScale{};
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
  // A picture of millions of pixels goes out in large pieces rather than the stream's few KB.
  std::vector<char> buffer(size_t{1} << 20);
  std::setvbuf(f, buffer.data(), _IOFBF, buffer.size());
  PngJob job;
  job.cells = &cells;
  job.square = g.square;
  job.palette = magnitude;
  job.texts = texts.data();
  job.textCount = static_cast<int>(texts.size());
  job.row = row.data();
  job.deflate = worthDeflating(cells);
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
  if (!ok || !replaceWithTemporary(files, temporary, file, error)) return false;
  removeTemporary.dismiss();
  return true;
}

}  // namespace zv
