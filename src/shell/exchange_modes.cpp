#include "shell/exchange_modes.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "exchange/exchange_file.h"
#include "exchange/exchange_formats.h"
#include "exchange/matrix_picture.h"
#include "exchange/read_matrix.h"
#include "exchange/reader_error.h"
#include "format/formatter.h"
#include "numeric/statistics.h"
#include "platform/file_layer.h"
#include "platform/scope_exit.h"
#include "platform/work_directory.h"
#include "screen/text_tools.h"
#include "shell/batch_run.h"
#include "shell/quit_module.h"
#include "shell/shell_formats.h"
#include "shell/shell_problem.h"
#include "store/matrix_directory.h"
#include "store/problem_data_file.h"
#include "store/store_services.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

constexpr size_t kMatrixNameLength = 8;
constexpr size_t kCopyBlock = 1 << 16;

// What the command line means by FILE "-".
bool isStandardStream(std::string_view file) { return file == "-"; }

// NAME as the File Manager's name fields take it: upper case, 1 to 8 characters that can name a
// file; a matrix to be made may not take a scratch matrix's name. Null, and why on `err`, when
// it cannot be used.
std::optional<MatrixName> matrixNameArgument(std::string_view typed, bool newMatrix, std::ostream& err) {
  const std::string name = toUpper(typed);
  const std::string shown = "zebvora: matrix name " + std::string(typed);
  if (name.empty() || name.size() > kMatrixNameLength) {
    tell(err, shown + ": a matrix name has 1 to 8 characters");
    return std::nullopt;
  }
  if (!isNameText(name)) {
    tell(err, shown + ": a matrix name may not hold blanks, dots, slashes, percent signs or controls");
    return std::nullopt;
  }
  if (newMatrix && isScratchName(name)) {
    tell(err, shown + ": the command language keeps this name for its scratch matrices");
    return std::nullopt;
  }
  return makeName(name);
}

// A file of the system's temporary directory, removed when it goes: standard input, or a file
// that is no regular one (a pipe), copied there so that a reader can go back in it; an export to
// standard output, written there first.
class SpoolFile {
 public:
  SpoolFile() = default;
  ~SpoolFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  SpoolFile(const SpoolFile&) = delete;
  SpoolFile& operator=(const SpoolFile&) = delete;

  bool create(std::string& why) {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    if (ec) dir = "/tmp";
    std::string name = (dir / "zebvora-XXXXXX").string();
    fd_ = ::mkstemp(name.data());
    if (fd_ < 0) return fail(why);
    path_ = name;
    return true;
  }
  const std::filesystem::path& path() const { return path_; }

  // Everything of the stream, to the end.
  bool fill(std::istream& in, std::string& why) {
    std::vector<char> block(kCopyBlock);
    while (in) {
      in.read(block.data(), static_cast<std::streamsize>(block.size()));
      if (!put(block.data(), static_cast<size_t>(in.gcount()), why)) return false;
    }
    if (in.bad()) {
      why = "cannot be read";
      return false;
    }
    return true;
  }
  // Everything the descriptor gives, to its end.
  bool fill(int from, std::string& why) {
    std::vector<char> block(kCopyBlock);
    for (;;) {
      const ssize_t n = ::read(from, block.data(), block.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return fail(why);
      if (n == 0) return true;
      if (!put(block.data(), static_cast<size_t>(n), why)) return false;
    }
  }
  // The file as it is on disk now, onto the stream.
  bool copyTo(std::ostream& out, std::string& why) const {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(why);
    const ScopeExit closeIt([fd] { ::close(fd); });
    std::vector<char> block(kCopyBlock);
    for (;;) {
      const ssize_t n = ::read(fd, block.data(), block.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return fail(why);
      if (n == 0) return true;
      out.write(block.data(), n);
    }
  }

 private:
  bool put(const char* data, size_t size, std::string& why) { return writeAll(system_, fd_, data, size, why); }
  static bool fail(std::string& why) {
    why = std::strerror(errno);
    return false;
  }

  FileLayer system_;  // the spool is no file of the problem's
  int fd_ = -1;
  std::filesystem::path path_;
};

// The reader's error as the File Manager shows it: its number, then its message with the place
// in the file the reader named.
void tellReaderError(std::ostream& err, ReaderError error, std::string_view where) {
  static const Format number("('*** ERROR',I4,'%')");
  const std::string line = formatLine(number, {static_cast<int16_t>(250 + static_cast<int16_t>(error))});
  tell(err, line.substr(0, line.find('%')));
  tell(err, readerErrorText(error, where));
}

// The open problem has files of its own (for the modes that read a problem, not make one); else
// the exit status with the reason on `err`.
std::optional<int> refuseMissingProblem(Workbench& wb, std::ostream& err) {
  if (problemExists(wb)) return std::nullopt;
  tell(err, "zebvora: there is no problem " + std::string(trimRight(wb.problem.pid())) + " in this directory");
  return batch_status::Usage;
}

// The matrix `name` of the open problem, brought into memory: its slot, or the exit status with
// the reason on `err`.
std::optional<int> loadShellMatrix(Workbench& wb, const MatrixName& name, std::ostream& err, int16_t& slot) {
  const std::string pid(trimRight(wb.problem.pid()));
  const std::string shown(shortName(name));
  if (const std::optional<int> refused = refuseMissingProblem(wb, err)) return refused;
  if (!findMatrix(wb, name, slot)) {
    tell(err, "zebvora: problem " + pid + " has no matrix " + shown);
    return batch_status::Usage;
  }
  const DirectoryRecord& r = wb.store.directory.record(slot);
  if (r.rows < 1 || r.cols < 1) {
    tell(err, "zebvora: matrix " + shown + " of problem " + pid + " has no values");
    return batch_status::Usage;
  }
  switch (bringIntoMemory(wb, slot, false)) {
    case LoadResult::Ok:
      return std::nullopt;
    case LoadResult::NoMemory:
      tell(err, "zebvora: matrix " + shown + " does not fit the pool; not loaded");
      return batch_status::Failed;
    case LoadResult::ReadFailed:
      break;  // the message has been told: the file could not be read, or the matrix needs more
              // than the pool holds
  }
  return batch_status::Failed;
}

// A file the output would replace must not be one of a problem's own.
bool refusedOverwrite(const std::filesystem::path& target, std::string_view file, std::ostream& err) {
  if (!readsAsMatrixOrRestartFile(target)) return false;
  tell(err, "zebvora: " + std::string(file) + ": " + std::string(kHoldsProblemData));
  return true;
}

// Writes the matrix into a new file that replaces `target` only when it was written whole and
// synced, so that a failure leaves the old file as it was and no part of a file behind.
WriteResult writeExchangeFileDurably(FileLayer& files, const ExchangeFormat& format,
                                     const std::filesystem::path& target, const MatrixToWrite& m, std::string& why) {
  std::string temporary;
  const int fd = createDurableTemporary(files, target, temporary, why);
  if (fd < 0) return WriteResult::Failed;
  files.close(fd);
  ScopeExit removeTemporary([&] { files.remove(temporary); });
  ExchangeFile file;
  if (!file.open(temporary, temporary, TransferDirection::Output, format.stream, false)) {
    why = file.error();
    return WriteResult::Failed;
  }
  const WriteResult result = writeExchangeMatrix(format, file, m);
  if (result == WriteResult::Failed) why = file.error();
  if (result != WriteResult::Ok) return result;
  if (!file.sync(files, why) || !file.close(why) || !replaceWithTemporary(files, temporary, target, why))
    return WriteResult::Failed;
  removeTemporary.dismiss();
  return WriteResult::Ok;
}

// Writes the matrix to a spool file and copies it onto the stream.
WriteResult writeExchangeStream(const ExchangeFormat& format, std::ostream& out, const MatrixToWrite& m,
                                std::string& why) {
  SpoolFile spool;
  if (!spool.create(why)) return WriteResult::Failed;
  ExchangeFile file;
  if (!file.open(spool.path(), spool.path().string(), TransferDirection::Output, format.stream, false)) {
    why = file.error();
    return WriteResult::Failed;
  }
  const WriteResult result = writeExchangeMatrix(format, file, m);
  if (result == WriteResult::Failed) why = file.error();
  if (result != WriteResult::Ok) return result;
  if (!file.close(why) || !spool.copyTo(out, why)) return WriteResult::Failed;
  out.flush();
  return WriteResult::Ok;
}

// Runs a mode on an open problem, ending it on every path: `keep` says whether the problem has
// changed and is to be kept as Quit keeps it; a hang-up or stop signal keeps what changed too.
template <typename Work>
int onOpenProblem(Workbench& wb, std::ostream& err, bool& keep, Work work) {
  try {
    if (const std::optional<int> refused = openShellProblem(wb, err)) return *refused;
    int status = work();
    if (!keep) {
      closeShellProblem(wb);
      return status;
    }
    // A stop asked for during the mode is answered as after a keep.
    wb.console.pollInput();
    if (!keepAndEndRun(wb)) {
      tell(err, "zebvora: not every file of problem " + std::string(trimRight(wb.problem.pid())) + " could be written");
      status = batch_status::Failed;
    }
    return status;
  } catch (const ConsoleClosed& closed) {
    if (keep)
      emergencyQuit(wb);
    else
      closeShellProblem(wb);
    return batch_status::SignalBase + closed.signal();
  } catch (const std::exception& e) {
    if (keep)
      emergencyQuit(wb);
    else
      closeShellProblem(wb);
    tell(err, std::string("zebvora: ") + e.what());
    return batch_status::Failed;
  }
}

// The format of a mode's FILE, from --format or its ending; null, and why on `err`, when there is
// none.
const ExchangeFormat* shellFormat(const ProgramOptions& options, TransferDirection direction, std::ostream& err) {
  std::string why;
  const ExchangeFormat* format = chooseShellFormat(options.format, options.arguments.at(2), direction, why);
  if (format == nullptr) tell(err, "zebvora: " + why);
  return format;
}

// The start of a mode on matrix NAME of problem PID: NAME checked (a matrix to be made may not
// take a scratch name), then the problem's lock and listing. The exit status when refused.
std::optional<int> startMatrixMode(Workbench& wb, const ProgramOptions& options, bool newMatrix, std::ostream& err,
                                   MatrixName& name) {
  const std::optional<MatrixName> typed = matrixNameArgument(options.arguments.at(1), newMatrix, err);
  if (!typed) return batch_status::Usage;
  name = *typed;
  return startShellProblem(wb, options.arguments.at(0), err);
}

}  // namespace

int runImport(Workbench& wb, const ProgramOptions& options, std::istream& in, std::ostream& err) {
  const std::string& file = options.arguments.at(2);
  const ExchangeFormat* format = shellFormat(options, TransferDirection::Input, err);
  if (format == nullptr) return batch_status::Usage;
  MatrixName name{};
  if (const std::optional<int> refused = startMatrixMode(wb, options, true, err, name)) return *refused;
  std::string why;

  // A file that cannot be had is told before the problem is opened, so it touches nothing. A
  // regular file is read where it is; standard input and pipes are spooled first, for readers
  // that go back in their file.
  SpoolFile spool;
  std::filesystem::path source = wb.workDir / file;
  const auto cannotRead = [&](const std::string& reason) {
    tell(err, "zebvora: " + (isStandardStream(file) ? std::string("standard input") : file) + ": " + reason);
    return batch_status::Failed;
  };
  if (isStandardStream(file)) {
    if (!spool.create(why) || !spool.fill(in, why)) return cannotRead(why);
    source = spool.path();
  } else {
    const FileProbe probe = probeFile(source);
    if (probe.kind == FileKind::Missing || probe.kind == FileKind::Unknown) return cannotRead(probeReason(probe));
    if (probe.kind == FileKind::NotRegular) {
      std::error_code ec;
      if (std::filesystem::is_directory(source, ec)) return cannotRead(std::strerror(EISDIR));
      const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) return cannotRead(std::strerror(errno));
      const ScopeExit closeIt([fd] { ::close(fd); });
      if (!spool.create(why) || !spool.fill(fd, why)) return cannotRead(why);
      source = spool.path();
    }
  }

  bool keep = false;
  return onOpenProblem(wb, err, keep, [&]() -> int {
    ExchangeFile input;
    if (!input.open(source, file, TransferDirection::Input, format->stream, false)) return cannotRead(input.error());
    ReadRequest request;
    request.internalName = name;
    request.externalName = name;
    // A card deck's first matrix is taken whatever its name: nobody is there to be asked.
    request.position = 1;
    request.takeOtherName = [](const MatrixName&, const MatrixName&) { return true; };
    ReaderError error = ReaderError::None;
    {
      ReadMatrix incoming(wb);
      error = readExchangeMatrix(*format, input, request, incoming);
    }
    if (error != ReaderError::None) {
      tellReaderError(err, error, request.where);
      return batch_status::Failed;
    }
    keep = true;
    return batch_status::Ran;
  });
}

int runExport(Workbench& wb, const ProgramOptions& options, std::ostream& out, std::ostream& err) {
  const std::string& file = options.arguments.at(2);
  const ExchangeFormat* format = shellFormat(options, TransferDirection::Output, err);
  if (format == nullptr) return batch_status::Usage;
  MatrixName name{};
  if (const std::optional<int> refused = startMatrixMode(wb, options, false, err, name)) return *refused;
  bool keep = false;
  return onOpenProblem(wb, err, keep, [&]() -> int {
    int16_t slot = 0;
    if (const std::optional<int> refused = loadShellMatrix(wb, name, err, slot)) return *refused;
    const DirectoryRecord& r = wb.store.directory.record(slot);
    const MatrixToWrite m{name, wb.store.pool.ptr(r.poolIndex), r.rows, r.cols, r.form};
    std::string why;
    // A matrix the format cannot hold: its values beyond the fields, or more rows or columns.
    const auto refused = [&](WriteResult result) {
      tell(err, "zebvora: matrix " + std::string(shortName(name)) + ": " + writeRefusal(*format, result));
      return batch_status::Failed;
    };
    if (const WriteResult fits = checkBeforeWriting(*format, m); fits != WriteResult::Ok) return refused(fits);
    const std::filesystem::path target = wb.workDir / file;
    if (!isStandardStream(file) && refusedOverwrite(target, file, err)) return batch_status::Usage;
    const WriteResult result = isStandardStream(file) ? writeExchangeStream(*format, out, m, why)
                                                      : writeExchangeFileDurably(wb.files(), *format, target, m, why);
    if (result == WriteResult::TermsExceedLimits || result == WriteResult::TooLarge) return refused(result);
    if (result != WriteResult::Ok) {
      tell(err, "zebvora: " + (isStandardStream(file) ? std::string("standard output") : file) +
                    ": cannot be written: " + why);
      return batch_status::Failed;
    }
    return batch_status::Ran;
  });
}

int runList(Workbench& wb, const ProgramOptions& options, std::ostream& out, std::ostream& err) {
  if (const std::optional<int> refused = startShellProblem(wb, options.arguments.at(0), err)) return *refused;
  bool keep = false;
  return onOpenProblem(wb, err, keep, [&]() -> int {
    if (const std::optional<int> refused = refuseMissingProblem(wb, err)) return *refused;
    // The fields of the Display module's listing: name, rows and columns, form, date and time.
    static const Format line("(A8,2I6,I3,2(2X,A8),'%')");
    const int16_t count = wb.store.state.matrixCount;
    std::vector<MatrixName> names;
    for (int s = 1; s <= count; ++s) names.push_back(wb.store.directory.slot(s).name);
    std::vector<int16_t> order(names.size());
    sortNames(names, order);
    for (const int16_t slot : order) {
      const MatrixSlot& m = wb.store.directory.slot(slot);
      const std::string date = formatStamp(m.record.dateStamp, '/');
      const std::string time = formatStamp(m.record.timeStamp, ':');
      const std::string text = formatLine(line, {nameView(m.name), m.record.rows, m.record.cols, m.record.form,
                                                 std::string_view(date), std::string_view(time)});
      out << text.substr(0, text.find('%')) << '\n';
    }
    out.flush();
    return batch_status::Ran;
  });
}

int runPicture(Workbench& wb, const ProgramOptions& options, std::ostream& err) {
  const std::string& file = options.arguments.at(2);
  if (!hasPictureExtension(file)) {
    tell(err, "zebvora: " + file + ": the name of a picture ends in .png");
    return batch_status::Usage;
  }
  MatrixName name{};
  if (const std::optional<int> refused = startMatrixMode(wb, options, false, err, name)) return *refused;
  bool keep = false;
  return onOpenProblem(wb, err, keep, [&]() -> int {
    int16_t slot = 0;
    if (const std::optional<int> refused = loadShellMatrix(wb, name, err, slot)) return *refused;
    const std::filesystem::path target = wb.workDir / file;
    if (refusedOverwrite(target, file, err)) return batch_status::Usage;
    const DirectoryRecord& r = wb.store.directory.record(slot);
    const PictureSubject subject{.name = nameView(name),
                                 .problemId = wb.problem.pid(),
                                 .values = wb.store.pool.ptr(r.poolIndex),
                                 .rows = r.rows,
                                 .cols = r.cols,
                                 .density = densityPercent(r)};
    std::string why;
    if (!writeMatrixPicture(wb.files(), target, subject, options.map, why)) {
      tell(err, "zebvora: " + file + ": cannot be written: " + why);
      return batch_status::Failed;
    }
    return batch_status::Ran;
  });
}

int runShellMode(Workbench& wb, const ProgramOptions& options, std::istream& in, std::ostream& out, std::ostream& err) {
  switch (options.mode) {
    case ProgramMode::Import:
      return runImport(wb, options, in, err);
    case ProgramMode::Export:
      return runExport(wb, options, out, err);
    case ProgramMode::List:
      return runList(wb, options, out, err);
    case ProgramMode::Picture:
      return runPicture(wb, options, err);
    default:
      return runBatch(wb, options.arguments.at(0), out, err);
  }
}

}  // namespace zv
