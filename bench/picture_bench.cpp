// The picture of a 2000 x 2000 matrix beside the matrix's own file: the time to write its
// magnitude and its population map as PNG files (from the values in memory, durably, as the
// picture is written for a user) and the time to read the matrix from its file into the pool.
// The values are random and all nonzero, so neither the file nor the picture has runs to spare.
// Reports milliseconds for each and the ratio picture / read.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "exchange/matrix_picture.h"
#include "numeric/statistics.h"
#include "platform/memory_console.h"
#include "shell/start_up.h"
#include "store/matrix_file.h"
#include "workbench/workbench.h"

namespace {

constexpr int16_t kOrder = 2000;
constexpr int32_t kValues = int32_t{kOrder} * kOrder;

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void pictureBeside(benchmark::State& state, zv::PictureMap map) {
  using namespace zv;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("zebvora-picture-bench-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);

  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> value(0.001, 1000.0);
  std::bernoulli_distribution negative(0.5);
  std::vector<double> values(static_cast<size_t>(kValues));
  for (double& v : values) v = negative(random) ? -value(random) : value(random);

  MemoryConsole console;
  console.type("BEN\r");
  Workbench wb(console, dir);
  wb.poolSizeAsked = 4100000;
  startUp(wb);
  const MatrixName name = makeName("A");
  DirectoryRecord record;
  record.rows = record.cols = kOrder;
  record.size = kValues;
  if (!writeMatrixFile(wb, name, record, values.data(), kOrder, kOrder)) {
    state.SkipWithError("the matrix file could not be written");
    return;
  }
  const PictureSubject subject{.name = "A",
                               .problemId = "BEN",
                               .values = values.data(),
                               .rows = kOrder,
                               .cols = kOrder,
                               .density = densityPercent(record)};

  double pictureSeconds = 0.0;
  double readSeconds = 0.0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    std::string error;
    const bool written = writeMatrixPicture(dir / "A.png", subject, map, error);
    const double picture = secondsSince(start);

    start = std::chrono::steady_clock::now();
    const bool read = readMatrixFile(wb, name, record, 1);
    const double reading = secondsSince(start);
    if (!written || !read) {
      state.SkipWithError(written ? "the matrix file could not be read" : error.c_str());
      break;
    }
    state.SetIterationTime(picture);
    pictureSeconds += picture;
    readSeconds += reading;
  }
  const double perIteration = 1e3 / static_cast<double>(state.iterations());
  state.counters["picture_ms"] = pictureSeconds * perIteration;
  state.counters["read_ms"] = readSeconds * perIteration;
  state.counters["ratio"] = pictureSeconds / readSeconds;
  std::filesystem::remove_all(dir);
}

void BM_MagnitudePictureBesideRead(benchmark::State& state) { pictureBeside(state, zv::PictureMap::Magnitude); }
void BM_PopulationPictureBesideRead(benchmark::State& state) { pictureBeside(state, zv::PictureMap::Population); }

BENCHMARK(BM_MagnitudePictureBesideRead)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PopulationPictureBesideRead)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
