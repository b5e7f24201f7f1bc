// Writes the pictures the reader check decodes, into the directory named by its argument: the
// magnitude and population maps of three matrices of problem PIC.
//   SMALL  5 x 7: a(i,j) = 10 i + j, but a(1,1) = 1.0E6, a(2,3) = 0 and a(4,5) = -25.5
//   BAND   300 x 300: a(i,i) = i, a(i,i-1) = a(i,i+1) = -1, zero elsewhere
//   ROW    1 x 2500: a(1,k) = k where (k - 1) mod 6 < 3, else 0
// Each as NAME_magnitude.png and NAME_population.png. Exit status 0 when all six were written.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "exchange/matrix_picture.h"
#include "numeric/statistics.h"
#include "store/matrix_file.h"

namespace {

struct Matrix {
  std::string name;
  int rows;
  int cols;
  std::vector<double> values;
  double& at(int i, int j) { return values[static_cast<size_t>((j - 1) * rows + i - 1)]; }
};

Matrix make(std::string name, int rows, int cols) {
  return {std::move(name), rows, cols, std::vector<double>(static_cast<size_t>(rows) * static_cast<size_t>(cols))};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: picture_writer DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::vector<Matrix> matrices;

  Matrix small = make("SMALL", 5, 7);
  for (int i = 1; i <= 5; ++i)
    for (int j = 1; j <= 7; ++j) small.at(i, j) = 10.0 * i + j;
  small.at(1, 1) = 1.0e6;
  small.at(2, 3) = 0.0;
  small.at(4, 5) = -25.5;
  matrices.push_back(std::move(small));

  Matrix band = make("BAND", 300, 300);
  for (int i = 1; i <= 300; ++i) {
    band.at(i, i) = i;
    if (i > 1) band.at(i, i - 1) = -1.0;
    if (i < 300) band.at(i, i + 1) = -1.0;
  }
  matrices.push_back(std::move(band));

  Matrix row = make("ROW", 1, 2500);
  for (int k = 1; k <= 2500; ++k) row.at(1, k) = (k - 1) % 6 < 3 ? k : 0.0;
  matrices.push_back(std::move(row));

  for (const Matrix& m : matrices) {
    // The density figure as the maps take it from the matrix's record.
    zv::DirectoryRecord record;
    record.size = m.rows * m.cols;
    record.usedTerms =
        zv::matrixStatus(m.values.data(), static_cast<int16_t>(m.rows), static_cast<int16_t>(m.cols)).nonzeroCount;
    const zv::PictureSubject subject{.name = m.name,
                                     .problemId = "PIC",
                                     .values = m.values.data(),
                                     .rows = m.rows,
                                     .cols = m.cols,
                                     .density = zv::densityPercent(record)};
    for (const auto& [map, kind] :
         {std::pair{zv::PictureMap::Magnitude, "magnitude"}, std::pair{zv::PictureMap::Population, "population"}}) {
      const std::filesystem::path file = dir / (m.name + "_" + kind + ".png");
      std::string error;
      if (!zv::writeMatrixPicture(file, subject, map, error)) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
        return 1;
      }
    }
  }
  return 0;
}
