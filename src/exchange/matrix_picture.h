#pragma once
// Pictures of a matrix as PNG files: the magnitude and population maps of the Display module at
// full resolution, one pixel per element (a square of pixels for a small matrix, a block of
// elements per pixel for a very large one). No legend is drawn; the facts the maps show beside
// the picture travel in its text chunks.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/file_layer.h"

namespace zv {

enum class PictureMap : int16_t { Magnitude, Population };

// The matrix a picture is made of.
struct PictureSubject {
  std::string_view name;           // the matrix's name; blanks around it are dropped
  std::string_view problemId;      // the problem it belongs to; likewise
  const double* values = nullptr;  // column-major, leading dimension rows; null: no values
  int32_t rows = 0;
  int32_t cols = 0;
  float density = 0.0f;  // percent of nonzero values, as the maps show it (densityPercent)
};

// How the elements become pixels. With m the longer side, a pixel covers block x block elements,
// block = ceil(m / 2000), so no side of the picture passes 2000 pixels (the last block row and
// column may be partial); below 200 elements each element becomes a square of square x square
// pixels, square = ceil(200 / m). Row 1 is the top row of pixels, column 1 the left column.
struct PictureGeometry {
  int32_t block = 1;
  int32_t square = 1;
  int32_t width = 0;
  int32_t height = 0;
};
PictureGeometry pictureGeometry(int32_t rows, int32_t cols);

// The file name of a picture ends in ".png", in any case.
bool hasPictureExtension(std::string_view fileName);

// Writes the picture of the map to `file` durably: to a hidden temporary file in the same
// directory, synced, then renamed over the file, so that no part of a picture is ever left where
// a whole one was asked for and an older file stays as it was when the writing fails.
//
// Magnitude: the PC colour of the level of each pixel's value (of its block's mean) on the
// magnitude map's scale; white where every element of the pixel is exactly 0.0. Population:
// white where the pixel holds no nonzero element, black where all are nonzero, the grey
// 255 x (1 - fraction of nonzeros), rounded, in between.
// Text chunks: "Title" is "NAME of problem PID"; "Description" is "ROWS r COLS c DENSITY d" and,
// for the magnitude map, the twelve lines "LEVEL k v" of the legend (d in F8.2, v in 1PE12.4,
// both without their blanks).
//
// False, with the reason in `error`, for a matrix without values (no values, or no rows or
// columns) and for a file that cannot be written (the system's reason).
// The file's syncs go through `files`; without it, straight to the system.
bool writeMatrixPicture(FileLayer& files, const std::filesystem::path& file, const PictureSubject& subject,
                        PictureMap map, std::string& error);
bool writeMatrixPicture(const std::filesystem::path& file, const PictureSubject& subject, PictureMap map,
                        std::string& error);

}  // namespace zv
