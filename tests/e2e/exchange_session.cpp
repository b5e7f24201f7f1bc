// Moves matrices between a problem and Matrix Market and CSV files through the File Manager form,
// keys in as a user types them, for the check of those files against the programs that read and
// write them (check_exchange_files.py). A matrix outside the program is a raw file NAME.F64: rows
// and columns as 32-bit little-endian integers, then the values column by column as 64-bit
// little-endian doubles.
//   exchange_session export DIR              every NAME.F64 of DIR becomes matrix NAME of a problem
//                                            in DIR, written by the form to NAME.MTX and NAME.CSV
//   exchange_session import DIR NAME=FILE... the form reads each FILE (MTX or CSV by its ending)
//                                            into matrix NAME, whose values go to NAME.F64
// Exit status 0 when every transfer succeeded; else the form's message is on standard error.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "exchange/file_manager.h"
#include "platform/memory_console.h"
#include "platform/text_case.h"
#include "shell/start_up.h"
#include "store/matrix_directory.h"
#include "store/residency.h"
#include "workbench/workbench.h"

namespace fs = std::filesystem;
using namespace zv;

namespace {

constexpr int kMatrixMarket = 5;  // the places of the formats on the form, from FEMDECK
constexpr int kCsv = 6;

struct Session {
  MemoryConsole console;
  Workbench wb;
  explicit Session(const fs::path& dir) : wb(console, dir) {
    console.type("ABC\r");
    startUp(wb);
  }

  // One transfer on a fresh form; true when the form told it succeeded.
  bool transfer(const std::string& name, const std::string& file, int format, bool input) {
    std::string keys = name + "<Enter><Enter>" + file + "<Enter><Enter>";
    for (int k = 1; k < format; ++k) keys += "<Right>";
    keys += input ? "<Enter><Right><Enter><Enter> <alt-x>" : "<Enter><Enter><Enter> <alt-x>";
    const size_t seen = console.screensAtSleeps().size();
    console.keys(keys);
    fileManager(wb, 0, makeName(""));
    const auto& screens = console.screensAtSleeps();
    for (size_t k = seen; k < screens.size(); ++k)
      if (MemoryConsole::rowOf(screens[k], 24).starts_with("OPERATION SUCCESSFUL")) return true;
    std::fprintf(stderr, "%s %s %s:\n", input ? "input of" : "output of", name.c_str(), file.c_str());
    for (size_t k = seen; k < screens.size(); ++k)
      for (const int row : {23, 24}) {
        const std::string text = MemoryConsole::rowOf(screens[k], row);
        if (text.find_first_not_of(' ') != std::string::npos) std::fprintf(stderr, "  %s\n", text.c_str());
      }
    return false;
  }
};

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int32_t le32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(k)]);
  return static_cast<int32_t>(v);
}

// The machines the program runs on keep doubles little-endian, as the raw files do.
static_assert(sizeof(double) == 8);

int exportAll(const fs::path& dir) {
  Session s(dir);
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    if (!sameIgnoringCase(e.path().extension().string(), ".f64")) continue;
    const std::string bytes = readAll(e.path());
    const int32_t rows = le32(bytes, 0);
    const int32_t cols = le32(bytes, 4);
    const size_t size = static_cast<size_t>(rows) * static_cast<size_t>(cols);
    if (bytes.size() != 8 + 8 * size) {
      std::fprintf(stderr, "%s: not a raw matrix\n", e.path().c_str());
      return 2;
    }
    const std::string name = e.path().stem().string();
    int16_t slot = 0;
    if (prepareNewMatrix(s.wb, makeName(name), static_cast<int16_t>(rows), static_cast<int16_t>(cols), slot) !=
        CreateResult::Ok) {
      std::fprintf(stderr, "%s: no room in the problem\n", name.c_str());
      return 2;
    }
    std::memcpy(s.wb.store.pool.ptr(s.wb.store.directory.record(slot).poolIndex), bytes.data() + 8, 8 * size);
    commitNewMatrix(s.wb, slot);
    names.push_back(name);
  }
  bool ok = !names.empty();
  for (const std::string& name : names)
    ok = s.transfer(name, name + ".mtx", kMatrixMarket, false) && s.transfer(name, name + ".csv", kCsv, false) && ok;
  return ok ? 0 : 1;
}

int importAll(const fs::path& dir, int count, char** requests) {
  Session s(dir);
  bool ok = true;
  for (int k = 0; k < count; ++k) {
    const std::string request = requests[k];
    const size_t equals = request.find('=');
    if (equals == std::string::npos) {
      std::fprintf(stderr, "%s: not NAME=FILE\n", request.c_str());
      return 2;
    }
    const std::string name = request.substr(0, equals);
    const std::string file = request.substr(equals + 1);
    const int format = sameIgnoringCase(fs::path(file).extension().string(), ".csv") ? kCsv : kMatrixMarket;
    int16_t slot = 0;
    if (!s.transfer(name, file, format, true) || !findMatrix(s.wb, makeName(name), slot) ||
        bringIntoMemory(s.wb, slot, false) != LoadResult::Ok) {
      ok = false;
      continue;
    }
    const DirectoryRecord& r = s.wb.store.directory.record(slot);
    std::string bytes(8 + 8 * static_cast<size_t>(r.size), '\0');
    for (int b = 0; b < 4; ++b) {
      bytes[static_cast<size_t>(b)] = static_cast<char>((r.rows >> (8 * b)) & 0xFF);
      bytes[static_cast<size_t>(4 + b)] = static_cast<char>((r.cols >> (8 * b)) & 0xFF);
    }
    std::memcpy(bytes.data() + 8, s.wb.store.pool.ptr(r.poolIndex), 8 * static_cast<size_t>(r.size));
    std::ofstream(dir / (name + ".F64"), std::ios::binary | std::ios::trunc) << bytes;
  }
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc >= 3 ? argv[1] : "";
  if (mode == "export" && argc == 3) return exportAll(argv[2]);
  if (mode == "import" && argc >= 4) return importAll(argv[2], argc - 3, argv + 3);
  std::fprintf(stderr, "usage: exchange_session export DIR | import DIR NAME=FILE...\n");
  return 2;
}
