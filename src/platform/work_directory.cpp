/*
 * Lists, probes, finds and removes files of a given directory, and supplies the steps of a durable
 * write. Both listings and the search without regard to case rest on one directory walk that takes
 * regular files only. A durable write calls createDurableTemporary, writes and syncs the
 * descriptor it gets, then calls replaceWithTemporary. durableTemporaryTarget goes the other way,
 * from a temporary's name back to its target's.
 */
#include "platform/work_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <random>

#include "platform/text_case.h"

namespace zv {

namespace {

// Every regular file of the directory by its name; a directory that cannot be opened or read to
// its end says why in `error`.
std::vector<std::string> regularFileNames(const std::filesystem::path& dir, std::string* error) {
  std::vector<std::string> names;
  std::error_code ec;
  // With an error code the walk does not throw on a failed step: the loop ends and the names
  // gathered so far are returned.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    // An entry whose type cannot be told is skipped and does not end the walk. Symbolic links are
    // followed, so a link to a regular file counts.
    if (it->is_regular_file(typeError)) names.push_back(it->path().filename().string());
  }
  if (ec && error != nullptr) *error = ec.message();
  return names;
}

}  // namespace

std::vector<ListedFile> listWorkDirectory(const std::filesystem::path& dir, std::string* error) {
  std::vector<ListedFile> files;
  for (const std::string& name : regularFileNames(dir, error)) {
    const size_t dot = name.find('.');
    // The dot's index is the length of the base: "PLOT.DAT" gives 4. Index 0 is a hidden file or
    // one without a base.
    if (dot == std::string::npos || dot == 0 || dot > 8) continue;
    const std::string ext = name.substr(dot + 1);
    // The search found the first dot, so "A.B.C" leaves "B.C" here and is refused for its second
    // dot.
    if (ext.empty() || ext.size() > 3 || ext.find('.') != std::string::npos) continue;
    files.push_back(ListedFile{name.substr(0, dot), ext});
  }
  std::sort(files.begin(), files.end(), [](const ListedFile& a, const ListedFile& b) {
    return a.base != b.base ? a.base < b.base : a.extension < b.extension;
  });
  return files;
}

std::vector<std::string> listAllFileNames(const std::filesystem::path& dir, std::string* error) {
  std::vector<std::string> names = regularFileNames(dir, error);
  std::sort(names.begin(), names.end());
  return names;
}

FileProbe probeFile(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return {S_ISREG(st.st_mode) ? FileKind::Regular : FileKind::NotRegular, 0};
  // Read at once, before another call can change errno.
  const int why = errno;
  return {why == ENOENT ? FileKind::Missing : FileKind::Unknown, why};
}

std::string probeReason(const FileProbe& probe) {
  switch (probe.kind) {
    case FileKind::Regular:
      return {};
    case FileKind::Missing:
      return "no such file";
    case FileKind::NotRegular:
      return "not a regular file";
    case FileKind::Unknown:
      break;
  }
  // Only Unknown gets here, the one kind whose errno the caller needs to see.
  return std::strerror(probe.error);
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

NamedFile findFileAnyCase(const std::filesystem::path& dir, const std::string& typed) {
  // The exact name wins even when others differ from it only in case. With "Data.txt" and
  // "DATA.TXT" present, typing "data.txt" is Ambiguous, typing "Data.txt" is not.
  if (fileExists(dir, typed)) return {NamedFile::Lookup::Found, typed};
  const std::vector<std::string> matches = filesMatchingAnyCase(dir, typed);
  if (matches.size() > 1) return {NamedFile::Lookup::Ambiguous, typed};
  if (matches.empty()) return {NamedFile::Lookup::Missing, typed};
  return {NamedFile::Lookup::Found, matches.front()};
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
  std::string name = ".";
  name += target.filename().string();
  name += kTemporarySuffix;
  // The temporary lies in the target's own directory because a rename cannot cross file systems.
  return (target.parent_path() / name).string();
}

bool replaceWithTemporary(FileLayer& files, const std::filesystem::path& temporary,
                          const std::filesystem::path& target, std::string& error) {
  // The directory is synced only after a successful rename. When that sync is what fails, the
  // target has already been replaced.
  if (files.rename(temporary, target) != 0 || files.syncDirectory(target.parent_path()) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

int createDurableTemporary(FileLayer& files, const std::filesystem::path& target, std::string& temporary,
                           std::string& error) {
  static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const std::string pattern = durableTemporaryPattern(target);
  std::random_device seed;
  std::minstd_rand pick(seed());
  std::uniform_int_distribution<size_t> letter(0, kLetters.size() - 1);
  constexpr int kTries = 100;
  int fd = -1;
  for (int attempt = 0; attempt < kTries && fd < 0; ++attempt) {
    temporary = pattern;
    // Starts six places before the end, just after the suffix's dot, so only the X's are replaced.
    for (size_t k = temporary.size() - (kTemporarySuffix.size() - 1); k < temporary.size(); ++k)
      temporary[k] = kLetters[letter(pick)];
    // O_CREAT with the full mode lets the umask decide, as for any new file.
    fd = files.open(temporary, O_WRONLY | O_CREAT | O_EXCL, kNewFileMode);
    // O_EXCL refuses a name already in use. Only that case is worth another random name; any other
    // error would come back each time.
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = std::strerror(errno);
    temporary.clear();
    return -1;
  }
  struct stat old {};
  // The umask may have cut the mode given to open, so the old file's is set on the descriptor
  // afterwards. The mask 07777 drops the file type bits and keeps the permission, set-id and
  // sticky bits.
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) && files.changeMode(fd, old.st_mode & 07777) != 0) {
    // The reason is taken before close and remove, which may change errno.
    error = std::strerror(errno);
    files.close(fd);
    files.remove(temporary);
    temporary.clear();
    return -1;
  }
  return fd;
}

std::string durableTemporaryTarget(std::string_view fileName) {
  const size_t suffix = kTemporarySuffix.size();
  // The shortest form has nine characters: the leading dot, one character of the target's name and
  // the suffix of seven.
  if (fileName.size() < 2 + suffix || fileName.front() != '.') return {};
  const std::string_view tail = fileName.substr(fileName.size() - suffix);
  if (tail.front() != '.') return {};
  for (char c : tail.substr(1))
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) return {};
  // ".A.DAT.a1B2c3" has 13 characters, so 13 - 1 - 7 = 5 are taken from index 1, giving "A.DAT".
  return std::string(fileName.substr(1, fileName.size() - 1 - suffix));
}

}  // namespace zv
