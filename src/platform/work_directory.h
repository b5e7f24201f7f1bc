#pragma once
// The working directory as the program sees it: the list of its BASE.EXT files, existence tests
// and deletion. Every name is resolved against the directory given, never against the process's
// current directory.

#include <filesystem>
#include <string>
#include <vector>

namespace zv {

struct ListedFile {
  std::string base;       // 1..8 characters
  std::string extension;  // 1..3 characters
};

// Files whose name is BASE.EXT with BASE of 1..8 and EXT of 1..3 characters, sorted by name.
std::vector<ListedFile> listWorkDirectory(const std::filesystem::path& dir);

bool fileExists(const std::filesystem::path& dir, const std::string& name);
// Removes the file; true when it is gone afterwards (also when it never existed).
bool removeFile(const std::filesystem::path& dir, const std::string& name);

}  // namespace zv
