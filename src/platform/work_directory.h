#pragma once
// The working directory as the program sees it: the list of its BASE.EXT files, existence tests
// and deletion. Every name is resolved against the directory given, never against the process's
// current directory.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

struct ListedFile {
  std::string base;       // 1..8 characters
  std::string extension;  // 1..3 characters
};

// Files whose name is BASE.EXT with BASE of 1..8 and EXT of 1..3 characters, sorted by name.
std::vector<ListedFile> listWorkDirectory(const std::filesystem::path& dir);

// The names of every regular file of the directory, hidden ones included.
std::vector<std::string> listAllFileNames(const std::filesystem::path& dir);

bool fileExists(const std::filesystem::path& dir, const std::string& name);
// The regular files of the directory whose names equal `name` without regard to case.
std::vector<std::string> filesMatchingAnyCase(const std::filesystem::path& dir, std::string_view name);
// Removes the file; true when it is gone afterwards (also when it never existed).
bool removeFile(const std::filesystem::path& dir, const std::string& name);

// A durable write goes to the hidden file ".TARGET.XXXXXX" beside its target (six letters or
// digits chosen when it is made), which is renamed over the target when everything is written.
std::string durableTemporaryPattern(const std::filesystem::path& target);
// The target's file name when `fileName` has the form of such a temporary file, else empty.
std::string durableTemporaryTarget(std::string_view fileName);
// Makes a rename or removal in the directory reach the disk.
void syncDirectory(const std::filesystem::path& dir);

}  // namespace zv
