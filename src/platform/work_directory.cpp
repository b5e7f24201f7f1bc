#include "platform/work_directory.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "platform/text_case.h"

namespace zv {

std::vector<ListedFile> listWorkDirectory(const std::filesystem::path& dir) {
  std::vector<ListedFile> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    std::error_code typeError;
    if (!entry.is_regular_file(typeError)) continue;
    const std::string name = entry.path().filename().string();
    const size_t dot = name.find('.');
    if (dot == std::string::npos || dot == 0 || dot > 8) continue;
    const std::string ext = name.substr(dot + 1);
    if (ext.empty() || ext.size() > 3 || ext.find('.') != std::string::npos) continue;
    files.push_back(ListedFile{name.substr(0, dot), ext});
  }
  std::sort(files.begin(), files.end(), [](const ListedFile& a, const ListedFile& b) {
    return a.base != b.base ? a.base < b.base : a.extension < b.extension;
  });
  return files;
}

std::vector<std::string> listAllFileNames(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    std::error_code typeError;
    if (entry.is_regular_file(typeError)) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool fileExists(const std::filesystem::path& dir, const std::string& name) {
  std::error_code ec;
  return std::filesystem::is_regular_file(dir / name, ec);
}

std::vector<std::string> filesMatchingAnyCase(const std::filesystem::path& dir, std::string_view name) {
  std::vector<std::string> found;
  for (const std::string& other : listAllFileNames(dir))
    if (sameIgnoringCase(other, name)) found.push_back(other);
  return found;
}

bool removeFile(const std::filesystem::path& dir, const std::string& name) {
  std::error_code ec;
  std::filesystem::remove(dir / name, ec);
  return !std::filesystem::exists(dir / name, ec);
}

namespace {
constexpr std::string_view kTemporarySuffix = ".XXXXXX";
}  // namespace

std::string durableTemporaryPattern(const std::filesystem::path& target) {
  return (target.parent_path() / ("." + target.filename().string() + std::string(kTemporarySuffix))).string();
}

std::string durableTemporaryTarget(std::string_view fileName) {
  const size_t suffix = kTemporarySuffix.size();
  if (fileName.size() < 2 + suffix || fileName.front() != '.') return {};
  const std::string_view tail = fileName.substr(fileName.size() - suffix);
  if (tail.front() != '.') return {};
  for (char c : tail.substr(1))
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) return {};
  return std::string(fileName.substr(1, fileName.size() - 1 - suffix));
}

void syncDirectory(const std::filesystem::path& dir) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  fsync(fd);
  ::close(fd);
}

}  // namespace zv
