#include "platform/work_directory.h"

#include <algorithm>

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

bool fileExists(const std::filesystem::path& dir, const std::string& name) {
  std::error_code ec;
  return std::filesystem::is_regular_file(dir / name, ec);
}

bool removeFile(const std::filesystem::path& dir, const std::string& name) {
  std::error_code ec;
  std::filesystem::remove(dir / name, ec);
  return !std::filesystem::exists(dir / name, ec);
}

}  // namespace zv
