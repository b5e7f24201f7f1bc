/*
 * Makes a uniquely named temporary directory, reads and writes whole files in it, and removes it
 * at the end.
 */
#include "support/test_bench.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zv::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zvtest-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs a writable buffer.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary directory");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::read(const std::string& name) const {
  // A missing file reads as an empty string, just as an empty file does; exists tells them apart.
  std::ifstream in(path_ / name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool TempDir::exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

}  // namespace zv::test
