/*
 * Writes matrices as PNG pictures, decodes them with libpng and compares pixels and text entries
 * with what the drawing rules give. Small matrices are drawn with a square of pixels for each
 * element, large ones with a block of elements for each pixel. In a Population picture the grey
 * shows the share of nonzeros; in a Magnitude picture the colour shows the level of the mean.
 * Expected colours come from the same level functions the project supplies, with a few fixed ones
 * to pin the ends of the scale. The last test checks that failed writes leave nothing behind.
 */
#include "exchange/matrix_picture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "numeric/statistics.h"
#include "platform/work_directory.h"
#include "support/system_limits.h"
#include "support/test_bench.h"

namespace zv {
namespace {

using Rgb = std::array<uint8_t, 3>;

struct Decoded {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgb;  // row by row from the top
  std::map<std::string, std::string> texts;

  // x and y count from 0, and both must lie inside the picture, as no check is made. With a width
  // of 203, pixel (1, 1) starts at byte (203 + 1) * 3 = 612.
  Rgb at(uint32_t x, uint32_t y) const {
    const size_t k = (static_cast<size_t>(y) * width + x) * 3;
    return {rgb[k], rgb[k + 1], rgb[k + 2]};
  }
};

// Reads the whole file as RGB pixels, whatever colour type it was written in.
bool readPng(std::FILE* file, Decoded& out) {
  // With null handlers libpng uses its own error handling, which reports a fatal error by jumping
  // to the setjmp below.
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // An error in a later libpng call comes back here with a nonzero value. The jump runs no
  // destructors, so no local object that needs one may be alive during those calls. The output may
  // be partly filled when false is returned.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  out.width = png_get_image_width(png, info);
  out.height = png_get_image_height(png, info);
  // These three bring palette, low-depth grey and 16-bit samples to 8-bit RGB. They must be set
  // before png_read_update_info, which puts them into effect for the rows.
  png_set_expand(png);
  png_set_gray_to_rgb(png);
  png_set_strip_16(png);
  png_read_update_info(png, info);
  out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
  for (uint32_t y = 0; y < out.height; ++y)
    png_read_row(png, out.rgb.data() + static_cast<size_t>(y) * out.width * 3, nullptr);
  // Text may also stand after the image data, so the file is read to its end before the texts are
  // asked for.
  png_read_end(png, info);
  png_textp texts = nullptr;
  const int count = png_get_text(png, info, &texts, nullptr);
  // The texts belong to info, so they are copied before it is destroyed.
  for (int k = 0; k < count; ++k) out.texts[texts[k].key] = std::string(texts[k].text, texts[k].text_length);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// A missing or unreadable file is recorded as a failure of the running test, but a Decoded still
// comes back, with size 0 x 0 if the file could not be opened. Assert the size before looking at
// pixels.
Decoded decode(const std::filesystem::path& path) {
  Decoded d;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    ADD_FAILURE() << "no file " << path;
    return d;
  }
  EXPECT_TRUE(readPng(f, d)) << path;
  std::fclose(f);
  return d;
}

// Indexed by the colour number that levelColours() returns. The tests below expect entry 4 for
// level 1 and entry 13 for level 12.
constexpr std::array<Rgb, 16> kRgb = {{{0x00, 0x00, 0x00},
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
constexpr Rgb kWhite = {255, 255, 255};
constexpr Rgb kBlack = {0, 0, 0};
Rgb grey(uint8_t g) { return {g, g, g}; }

// The colour the magnitude rule gives a mean on the scale.
Rgb levelRgb(const MagnitudeScale& s, double mean) {
  return kRgb[static_cast<size_t>(levelColours(magnitudeLevel(s.vmax, mean, s.step)))];
}

// The piece after the last line end is kept even when empty, so "a\nb" gives two lines and "a\n"
// gives "a" and "". A count of 13 therefore also shows that the description has no line end after
// its last level.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    out.push_back(text.substr(start, end - start));
  out.push_back(text.substr(start));
  return out;
}

TEST(MatrixPicture, SizesFromBlocksAndSquares) {
  struct Case {
    // The cases fit two roundings up of the longer side: square = 200 / side and block = side /
    // 2000. For 5 x 7, 200 / 7 gives 29 and 7 * 29 = 203 pixels across. For 32767 rows the block
    // is 17, and 32767 / 17 gives 1928 pixels down. 2000 and 2001 stand on both sides of the step
    // from blocks of 1 to blocks of 2.
    int32_t rows, cols, block, square, width, height;
  } cases[] = {
      {5, 7, 1, 29, 203, 145},        {300, 300, 1, 1, 300, 300}, {1, 2500, 2, 1, 1250, 1},
      {1, 1, 1, 200, 200, 200},       {199, 2, 1, 2, 4, 398},     {200, 3, 1, 1, 3, 200},
      {2000, 2000, 1, 1, 2000, 2000}, {3, 2001, 2, 1, 1001, 2},   {32767, 1, 17, 1, 1, 1928},
  };
  for (const Case& c : cases) {
    const PictureGeometry g = pictureGeometry(c.rows, c.cols);
    EXPECT_EQ((std::array{g.block, g.square, g.width, g.height}), (std::array{c.block, c.square, c.width, c.height}))
        << c.rows << " x " << c.cols;
  }
  for (const char* name : {"A.png", "a.PNG", "dir/x.Png"}) EXPECT_TRUE(hasPictureExtension(name)) << name;
  for (const char* name : {"A.png.txt", "png", "A.pn", "A_png"}) EXPECT_FALSE(hasPictureExtension(name)) << name;
}

// 5 x 7 with a large entry, a zero and a negative one: 29 x 29 squares, row 1 at the top.
struct SmallMatrix {
  std::vector<double> values = std::vector<double>(35);
  SmallMatrix() {
    // 10 * i + j differs for every element, so (2, 3) and (3, 2) cannot be mistaken for each
    // other.
    for (int j = 1; j <= 7; ++j)
      for (int i = 1; i <= 5; ++i) values[static_cast<size_t>((j - 1) * 5 + i - 1)] = 10.0 * i + j;
    at(1, 1) = 1.0e6;
    at(2, 3) = 0.0;
    at(4, 5) = -25.5;
  }
  // Row and column count from 1 and the columns lie one after another: (4, 5) is at index 4 * 5 +
  // 3 = 23.
  double& at(int i, int j) { return values[static_cast<size_t>((j - 1) * 5 + i - 1)]; }
  // The subject only points at the values, so the SmallMatrix must outlive it. One zero among 35
  // elements gives the density 34 / 35 = 97.142857 percent. The name is padded with blanks, which
  // the title must not show.
  PictureSubject subject() const {
    return {
        .name = "SMALL   ", .problemId = "PIC", .values = values.data(), .rows = 5, .cols = 7, .density = 97.142857f};
  }
};

TEST(MatrixPicture, MagnitudeOfASmallMatrixInSquares) {
  test::TempDir dir;
  SmallMatrix a;
  std::string error;
  ASSERT_TRUE(writeMatrixPicture(dir.path() / "small.png", a.subject(), PictureMap::Magnitude, error)) << error;
  const Decoded d = decode(dir.path() / "small.png");
  ASSERT_EQ(d.width, 203u);
  ASSERT_EQ(d.height, 145u);
  // Largest value, smallest value and step. Twelve levels lie eleven steps apart: level 2 is 1.0e6
  // - 90911.4 = 9.0909E+05, and level 12 comes back to -25.5.
  const MagnitudeScale s{1.0e6, -25.5, (1.0e6 + 25.5) / 11.0};
  for (int i = 1; i <= 5; ++i) {
    for (int j = 1; j <= 7; ++j) {
      const double v = a.at(i, j);
      const Rgb want = v == 0.0 ? kWhite : levelRgb(s, v);
      const auto x = static_cast<uint32_t>((j - 1) * 29);
      const auto y = static_cast<uint32_t>((i - 1) * 29);
      EXPECT_EQ(d.at(x, y), want) << i << "," << j;
      // The first and the last pixel of a 29 x 29 square, so a square that is shifted or too small
      // shows up.
      EXPECT_EQ(d.at(x + 28, y + 28), want) << i << "," << j;
    }
  }
  EXPECT_EQ(d.at(0, 0), kRgb[4]) << "the largest value is level 1, red";
  EXPECT_EQ(d.at(4 * 29, 3 * 29), kRgb[13]) << "the smallest is level 12, light magenta";
  EXPECT_EQ(d.at(2 * 29 + 14, 29 + 14), kWhite) << "the zero";

  EXPECT_EQ(d.texts.at("Title"), "SMALL of problem PIC");
  const std::vector<std::string> description = lines(d.texts.at("Description"));
  // One line for the size and one for each of the 12 levels. The assertion guards the indexing
  // below.
  ASSERT_EQ(description.size(), 13u);
  EXPECT_EQ(description[0], "ROWS 5 COLS 7 DENSITY 97.14");
  EXPECT_EQ(description[1], "LEVEL 1 1.0000E+06");
  EXPECT_EQ(description[2], "LEVEL 2 9.0909E+05");
  EXPECT_EQ(description[12], "LEVEL 12 -2.5500E+01");
}

TEST(MatrixPicture, PopulationOfASmallMatrix) {
  test::TempDir dir;
  SmallMatrix a;
  std::string error;
  ASSERT_TRUE(writeMatrixPicture(dir.path() / "small.png", a.subject(), PictureMap::Population, error)) << error;
  const Decoded d = decode(dir.path() / "small.png");
  ASSERT_EQ(d.width, 203u);
  ASSERT_EQ(d.height, 145u);
  for (int i = 1; i <= 5; ++i)
    for (int j = 1; j <= 7; ++j)
      EXPECT_EQ(d.at(static_cast<uint32_t>(j * 29 - 1), static_cast<uint32_t>(i * 29 - 1)),
                a.at(i, j) == 0.0 ? kWhite : kBlack)
          << i << "," << j;
  // Without levels to explain, the size line is the whole description.
  EXPECT_EQ(d.texts.at("Description"), "ROWS 5 COLS 7 DENSITY 97.14");
}

TEST(MatrixPicture, BandIsExactlyWhereTheNonzerosAre) {
  constexpr int n = 300;
  std::vector<double> values(static_cast<size_t>(n) * n, 0.0);
  for (int i = 1; i <= n; ++i) {
    values[static_cast<size_t>((i - 1) * n + i - 1)] = i;
    // Without the two conditions the corners would leave the matrix: for i = 300 the index would
    // be 90299 in a vector of 90000.
    if (i < n) values[static_cast<size_t>(i * n + i - 1)] = -1.0;        // (i, i + 1)
    if (i > 1) values[static_cast<size_t>((i - 2) * n + i - 1)] = -1.0;  // (i, i - 1)
  }
  const PictureSubject subject{.name = "BAND", .problemId = "PIC", .values = values.data(), .rows = n, .cols = n};
  test::TempDir dir;
  std::string error;
  ASSERT_TRUE(writeMatrixPicture(dir.path() / "pop.png", subject, PictureMap::Population, error)) << error;
  ASSERT_TRUE(writeMatrixPicture(dir.path() / "mag.png", subject, PictureMap::Magnitude, error)) << error;
  const Decoded pop = decode(dir.path() / "pop.png");
  const Decoded mag = decode(dir.path() / "mag.png");
  ASSERT_EQ(pop.width * pop.height, static_cast<uint32_t>(n * n));
  ASSERT_EQ(mag.width * mag.height, static_cast<uint32_t>(n * n));
  // The diagonal reaches 300 and the smallest value is the -1 beside it, so the range is 301.
  const MagnitudeScale s{300.0, -1.0, 301.0 / 11.0};
  // Wrong pixels are counted so that a broken picture gives one failure and not up to 180000.
  int wrong = 0;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      const double v = values[static_cast<size_t>((j - 1) * n + i - 1)];
      const auto x = static_cast<uint32_t>(j - 1);
      const auto y = static_cast<uint32_t>(i - 1);
      const bool inBand = i - j <= 1 && j - i <= 1;
      if (pop.at(x, y) != (inBand ? kBlack : kWhite)) ++wrong;
      if (mag.at(x, y) != (inBand ? levelRgb(s, v) : kWhite)) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(MatrixPicture, LongRowInBlocksOfTwo) {
  // Elements 6p+1..6p+3 nonzero: pixel pairs hold two nonzeros, one, none.
  std::vector<double> values(2500);
  for (int k = 1; k <= 2500; ++k) values[static_cast<size_t>(k - 1)] = (k - 1) % 6 < 3 ? k : 0.0;
  const PictureSubject subject{.name = "ROW", .problemId = "PIC", .values = values.data(), .rows = 1, .cols = 2500};
  test::TempDir dir;
  std::string error;
  ASSERT_TRUE(writeMatrixPicture(dir.path() / "pop.png", subject, PictureMap::Population, error)) << error;
  ASSERT_TRUE(writeMatrixPicture(dir.path() / "mag.png", subject, PictureMap::Magnitude, error)) << error;
  const Decoded pop = decode(dir.path() / "pop.png");
  const Decoded mag = decode(dir.path() / "mag.png");
  ASSERT_EQ((std::array{pop.width, pop.height, mag.width, mag.height}), (std::array{1250u, 1u, 1250u, 1u}));
  // 2499 is the last nonzero element, since 2498 % 6 = 2 while element 2500 falls on remainder 3.
  // With no negative values the smallest is 0.
  const MagnitudeScale s{2499.0, 0.0, 2499.0 / 11.0};
  // The first six pixels cover two whole periods: elements 1 and 2, then 3 and a zero, then two
  // zeros, and again. The last three show none, two and one nonzero at the far end.
  for (uint32_t x : {0u, 1u, 2u, 3u, 4u, 5u, 600u, 1247u, 1248u, 1249u}) {
    const double a = values[2 * x];
    const double b = values[2 * x + 1];
    const int nonzeros = (a != 0.0) + (b != 0.0);
    EXPECT_EQ(pop.at(x, 0), grey(nonzeros == 2 ? 0 : nonzeros == 1 ? 128 : 255)) << x;
    // The mean is taken over both elements, zeros included: pixel 1 holds 3 and 0 and is coloured
    // for 1.5.
    EXPECT_EQ(mag.at(x, 0), nonzeros == 0 ? kWhite : levelRgb(s, (a + b) / 2)) << x;
  }
}

TEST(MatrixPicture, PartialLastBlocks) {
  // 3 x 2001 in blocks of 2: the last block row holds row 3 alone, the last block column
  // column 2001 alone.
  std::vector<double> values(3 * 2001, 0.0);
  values[3 * 2000 + 2] = 5.0;  // (3, 2001)
  values[0] = 1.0;             // (1, 1): a quarter of its block
  const PictureSubject subject{.name = "P", .problemId = "PIC", .values = values.data(), .rows = 3, .cols = 2001};
  test::TempDir dir;
  std::string error;
  ASSERT_TRUE(writeMatrixPicture(dir.path() / "pop.png", subject, PictureMap::Population, error)) << error;
  const Decoded d = decode(dir.path() / "pop.png");
  ASSERT_EQ((std::array{d.width, d.height}), (std::array{1001u, 2u}));
  // This block holds a single element, so one nonzero fills it. Counted against four elements it
  // would come out as grey 191, like the corner block below.
  EXPECT_EQ(d.at(1000, 1), kBlack);
  EXPECT_EQ(d.at(1000, 0), kWhite);
  EXPECT_EQ(d.at(999, 1), kWhite);
  // One nonzero of four leaves three quarters of white: 255 * 0.75 = 191.25.
  EXPECT_EQ(d.at(0, 0), grey(191));
}

// A matrix of millions of elements is shared out between threads; the picture is the one the
// rule gives element by element (or block by block), and its scale that of one scan of all the
// values, also when a later part begins with values that are not numbers.
TEST(MatrixPicture, ALargeMatrixGivesThePictureOfTheRule) {
  struct Case {
    // The first case has one pixel for each element. The second has blocks of 3, giving 200 x 1334
    // pixels, and its last block row holds only rows 4000 and 4001.
    int32_t rows, cols;
  } cases[] = {{1500, 1500}, {4001, 600}};
  for (const Case& c : cases) {
    const size_t n = static_cast<size_t>(c.rows) * static_cast<size_t>(c.cols);
    std::vector<double> values(n);
    for (size_t k = 0; k < n; ++k) values[k] = k % 7 == 0 ? 0.0 : std::sin(static_cast<double>(k)) * 100.0;
    // In both cases n / 2 is the first element of the right half of the columns. A scan that took
    // this NaN as its starting maximum would miss the 1000 two places on, because comparisons with
    // NaN are false. The other values stay within 100 either way.
    values[n / 2] = std::nan("");
    values[n / 2 + 1] = -0.0;
    values[n / 2 + 2] = 1000.0;  // the largest value, right after the NaN
    const ColumnMajor<const double> m(values.data(), c.rows, c.cols);
    const MagnitudeScale s = magnitudeScale(m);
    ASSERT_EQ(s.vmax, 1000.0);
    const PictureSubject subject{
        .name = "L", .problemId = "PIC", .values = values.data(), .rows = c.rows, .cols = c.cols};
    test::TempDir dir;
    std::string error;
    ASSERT_TRUE(writeMatrixPicture(dir.path() / "mag.png", subject, PictureMap::Magnitude, error)) << error;
    const Decoded d = decode(dir.path() / "mag.png");
    const PictureGeometry g = pictureGeometry(c.rows, c.cols);
    ASSERT_EQ((std::array{d.width, d.height}),
              (std::array{static_cast<uint32_t>(g.width), static_cast<uint32_t>(g.height)}));
    EXPECT_EQ(lines(d.texts.at("Description"))[1], "LEVEL 1 1.0000E+03");
    int wrong = 0;
    for (int32_t y = 0; y < g.height; ++y) {
      for (int32_t x = 0; x < g.width; ++x) {
        const int top = y * g.block + 1;
        const int left = x * g.block + 1;
        // Blocks are given by first and last row and column, counted from 1, and the last ones are
        // cut at the edge of the matrix.
        const BlockTally t =
            tallyBlock(m, top, std::min(top + g.block - 1, c.rows), left, std::min(left + g.block - 1, c.cols));
        const Rgb want = t.nonzeros == 0 ? kWhite : levelRgb(s, t.sum / t.elements);
        if (d.at(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) != want) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << c.rows << " x " << c.cols;
  }
}

TEST(MatrixPicture, ValuesBeyondTheNumbers) {
  // An infinite range makes every level a division of infinities: the top level, as for a
  // value that is not a number.
  const std::vector<double> values = {HUGE_VAL, -HUGE_VAL, std::nan(""), 0.0};
  const PictureSubject subject{.name = "N", .problemId = "PIC", .values = values.data(), .rows = 2, .cols = 2};
  test::TempDir dir;
  std::string error;
  ASSERT_TRUE(writeMatrixPicture(dir.path() / "n.png", subject, PictureMap::Magnitude, error)) << error;
  const Decoded d = decode(dir.path() / "n.png");
  // A 2 x 2 matrix is drawn in squares of 100, so the four pixels are the corners of the elements.
  // The values lie by column: (0, 100) is row 2 of column 1, the negative infinity, and (100, 0)
  // is the NaN. Only the zero stays white.
  EXPECT_EQ((std::array{d.at(0, 0), d.at(0, 100), d.at(100, 0), d.at(100, 100)}),
            (std::array{kRgb[4], kRgb[4], kRgb[4], kWhite}));
  EXPECT_EQ(lines(d.texts.at("Description")).size(), 13u);
}

TEST(MatrixPicture, FailuresLeaveNoFile) {
  test::TempDir dir;
  SmallMatrix a;
  std::string error;
  PictureSubject none = a.subject();
  none.values = nullptr;
  EXPECT_FALSE(writeMatrixPicture(dir.path() / "a.png", none, PictureMap::Magnitude, error));
  EXPECT_EQ(error, "the matrix has no values");
  // Starts again from a good subject, so that the missing columns alone are the cause.
  none = a.subject();
  none.cols = 0;
  EXPECT_FALSE(writeMatrixPicture(dir.path() / "a.png", none, PictureMap::Population, error));

  EXPECT_FALSE(writeMatrixPicture(dir.path() / "missing" / "a.png", a.subject(), PictureMap::Magnitude, error));
  EXPECT_EQ(error, "No such file or directory");

  // A directory already has the name of the picture, so no file can take its place.
  std::filesystem::create_directory(dir.path() / "taken.png");
  EXPECT_FALSE(writeMatrixPicture(dir.path() / "taken.png", a.subject(), PictureMap::Magnitude, error));
  EXPECT_EQ(error, "Is a directory");

  // A disk that fills in the middle of the picture: the older picture stays as it was.
  dir.write("old.png", "an older picture");
  {
    // The limit ends with the braces, before the checks that follow use the directory again.
    test::FileSizeLimit full(300);
    EXPECT_FALSE(writeMatrixPicture(dir.path() / "old.png", a.subject(), PictureMap::Magnitude, error));
  }
  EXPECT_EQ(error, "File too large");
  // The older content survives only if the new picture does not touch the target before it is
  // complete.
  EXPECT_EQ(dir.read("old.png"), "an older picture");

  // Looks back over all attempts above: a half-written or temporary file from one of them would
  // appear in this list or inside the directory taken.png.
  EXPECT_EQ(listAllFileNames(dir.path()), std::vector<std::string>{"old.png"});
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "taken.png"));
}

}  // namespace
}  // namespace zv
