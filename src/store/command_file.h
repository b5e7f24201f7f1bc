#pragma once
// The problem's command file PID.CMD and its backup PID.BAK: text lines of the command language.
// The Analysis copies and rewrites them, the command-file editor loads, backs up and saves them.
// Lines are kept as the bytes of the file, whatever their length or content; only the line ends
// ("\n", or "\r\n") are taken off.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_layer.h"

namespace zv {

struct CommandLines {
  std::vector<std::string> lines;  // a last line without a line end is a line too
};

// Reads the whole file. nullopt (and why in error) when it is missing, not a regular file, or
// cannot be read.
std::optional<CommandLines> readCommandFile(const std::filesystem::path& file, std::string& error);

// Writes the lines, each followed by "\n", durably: to a hidden temporary file in the same
// directory, synced, then renamed over the target. False (and the old file untouched) on failure.
bool writeCommandFile(FileLayer& files, const std::filesystem::path& file, const std::vector<std::string>& lines,
                      std::string& error);

// Copies the bytes of one file to another durably (the backup PID.BAK). False (target untouched)
// on failure.
bool copyFileDurably(FileLayer& files, const std::filesystem::path& from, const std::filesystem::path& to,
                     std::string& error);

// A command file kept up to date line by line while the lines are typed (DEMAND with Restart
// SAVE), so that a kill or a power cut loses at most the line being typed: start() replaces the
// file durably (a hidden temporary file, synced and renamed over it) by the lines so far, and
// append() adds one line and syncs its data before it returns. A replaced file keeps its mode; a
// new one gets 0666 less the umask.
class GrowingCommandFile {
 public:
  GrowingCommandFile() = default;
  ~GrowingCommandFile();
  GrowingCommandFile(const GrowingCommandFile&) = delete;
  GrowingCommandFile& operator=(const GrowingCommandFile&) = delete;

  // False (and why in error) with the old file untouched; the file is then not open.
  bool start(FileLayer& files, const std::filesystem::path& file, const std::vector<std::string>& lines,
             std::string& error);
  // False (and why in error) when the line may not have reached the disk whole; the file is then
  // closed, and only a new start() brings it up to date.
  bool append(const std::string& line, std::string& error);
  bool isOpen() const { return fd_ >= 0; }
  // False (and why in error) when the close failed.
  bool close(std::string& error);

 private:
  FileLayer* files_ = nullptr;
  int fd_ = -1;
};

}  // namespace zv
