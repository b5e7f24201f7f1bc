#pragma once
// The working directory as the program sees it: the list of its BASE.EXT files, existence tests
// and deletion. Every name is resolved against the directory given, never against the process's
// current directory.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_layer.h"

namespace zv {

struct ListedFile {
  std::string base;       // 1..8 characters
  std::string extension;  // 1..3 characters
};

// Files whose name is BASE.EXT with BASE of 1..8 and EXT of 1..3 characters, sorted by name. A
// directory that cannot be read gives what was read of it, and why it stopped in `error` (when
// given; left alone when the whole directory was read).
std::vector<ListedFile> listWorkDirectory(const std::filesystem::path& dir, std::string* error = nullptr);

// The names of every regular file of the directory, hidden ones included; `error` as above.
std::vector<std::string> listAllFileNames(const std::filesystem::path& dir, std::string* error = nullptr);

// What the file system says of a path: a regular file, no file at all (ENOENT, the only case
// that is "no such file"), something that is no regular file, or nothing it can tell (`error`
// holds the errno then).
enum class FileKind { Regular, Missing, NotRegular, Unknown };
struct FileProbe {
  FileKind kind = FileKind::Missing;
  int error = 0;
};
FileProbe probeFile(const std::filesystem::path& path);
// Why a probe that is not Regular found no file to use, as a message shows it.
std::string probeReason(const FileProbe& probe);

bool fileExists(const std::filesystem::path& dir, const std::string& name);
// The regular files of the directory whose names equal `name` without regard to case.
std::vector<std::string> filesMatchingAnyCase(const std::filesystem::path& dir, std::string_view name);

// The file a typed name means, one rule for the whole program: the name as typed when that file
// exists, else the one file whose name matches it without regard to case (as spreadsheet exports
// and scripts name theirs). Several such files: Ambiguous, and none is meant. `name` is the file
// to open: the typed one when Missing (a new file takes it).
struct NamedFile {
  enum class Lookup { Found, Missing, Ambiguous };
  Lookup lookup = Lookup::Missing;
  std::string name;
};
NamedFile findFileAnyCase(const std::filesystem::path& dir, const std::string& typed);
// Removes the file; true when it is gone afterwards (also when it never existed).
bool removeFile(const std::filesystem::path& dir, const std::string& name);

// A durable write goes to the hidden file ".TARGET.XXXXXX" beside its target (six letters or
// digits chosen when it is made), which is renamed over the target when everything is written.
std::string durableTemporaryPattern(const std::filesystem::path& target);
// The mode a new file of the program is created with; the umask takes its part away.
inline constexpr unsigned kNewFileMode = 0666;
// Creates the hidden temporary file of a durable write of `target` and opens it for writing;
// its name goes to `temporary`. Its mode is the target's when the target exists, so a replaced
// file keeps its mode, else a new file's (kNewFileMode less the umask). -1 with the reason in
// `error` when it cannot be made.
int createDurableTemporary(FileLayer& files, const std::filesystem::path& target, std::string& temporary,
                           std::string& error);
// Puts a durable write's temporary file, written and synced, in the place of its target: renamed
// over it, and the directory synced so that the rename reaches the disk too. False with the
// reason in `error`; when the rename itself failed, the target is as it was.
bool replaceWithTemporary(FileLayer& files, const std::filesystem::path& temporary,
                          const std::filesystem::path& target, std::string& error);
// The target's file name when `fileName` has the form of such a temporary file, else empty.
std::string durableTemporaryTarget(std::string_view fileName);

}  // namespace zv
