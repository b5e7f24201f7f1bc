#pragma once
// The parts of the run the store works with: the store itself, the screen its messages go to,
// the problem its files are named after, the working directory its files are resolved against,
// the configured settings the restart file keeps, the console's clock and the calls that change
// files on disk. The store never sees the Workbench aggregate above it; the Workbench hands
// these parts over (it converts to a StoreContext), so a module calls `findMatrix(wb, ...)` with
// the Workbench it holds.

#include <filesystem>

namespace zv {

class Console;
class FileLayer;
class Screen;
struct ConfigSettings;
struct ProblemState;
struct Store;

struct StoreContext {
  Store& store;
  Screen& screen;
  const ProblemState& problem;
  const std::filesystem::path& workDir;
  const ConfigSettings& config;
  Console& console;
  FileLayer& files;
};

}  // namespace zv
