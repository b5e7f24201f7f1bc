#include "store/keep_journal.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/file_layer.h"
#include "platform/work_directory.h"
#include "screen/screen.h"
#include "store/matrix_directory.h"
#include "store/matrix_file.h"
#include "store/problem_state.h"
#include "store/restart_file.h"
#include "store/store.h"

namespace zv {

namespace {

constexpr std::string_view kMarkerSuffix = ".gone";
constexpr std::string_view kKeepSuffix = ".keep";
constexpr int kMessageSeconds = 3;

std::string lastError() { return std::strerror(errno); }

std::string markerFileName(const ProblemState& problem, const MatrixName& name) {
  return hiddenMatrixFileName(problem, name, kMarkerSuffix);
}

std::string restartFileName(const ProblemState& problem) {
  return problemFileName(problem, ProblemFile::Restart).value_or("");
}

void say(StoreContext ctx, const std::string& text) { ctx.screen.flashMessage(24, 0, text + "%", kMessageSeconds); }

// A removal that finds nothing to remove has done its work.
bool removeIfThere(FileLayer& files, const std::filesystem::path& path) {
  return files.remove(path) == 0 || errno == ENOENT;
}

// Gives the working file the mode of the file it will replace (a new file keeps the mode it was
// made with) and syncs it.
bool syncWorkingFile(FileLayer& files, const std::filesystem::path& working, const std::filesystem::path& target,
                     std::string& why) {
  const int fd = files.open(working, O_WRONLY, 0);
  if (fd < 0) {
    why = lastError();
    return false;
  }
  struct stat own {};
  struct stat old {};
  bool ok = true;
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) && ::fstat(fd, &own) == 0 &&
      (own.st_mode & 07777) != (old.st_mode & 07777))
    ok = files.changeMode(fd, old.st_mode & 07777) == 0;
  ok = ok && files.sync(fd) == 0;
  if (!ok) why = lastError();
  if (files.close(fd) != 0 && ok) {
    why = lastError();
    ok = false;
  }
  return ok;
}

bool liveInStore(StoreContext ctx, const MatrixName& name) {
  const int16_t slot = findMatrix(ctx.store.directory, ctx.store.state.matrixCount, name);
  return slot != 0 && !holdsNothing(ctx.store.directory.record(slot));
}

// Step 1: the working files the keep will promote, written where memory is newer and synced,
// and the markers of the files it will remove.
bool prepareFiles(StoreContext ctx, std::vector<MatrixName>& promote, std::vector<MatrixName>& remove) {
  for (int s = 1; s <= ctx.store.state.matrixCount; ++s) {
    MatrixSlot& m = ctx.store.directory.slot(s);
    DirectoryRecord& r = m.record;
    if (holdsNothing(r) || r.fileState == file_state::Unverified) continue;
    const bool changed = r.fileState == file_state::MemoryOnly || r.fileState == file_state::FileOutdated;
    if (changed && r.poolIndex != 0 &&
        !writeMatrixFile(ctx, m.name, r, ctx.store.pool.ptr(r.poolIndex), r.rows, r.cols))
      return false;
    if (!r.inWorkingFile) continue;
    std::string why;
    const std::string file = matrixFileName(ctx, m.name);
    if (!syncWorkingFile(ctx.files, ctx.workDir / workingFileName(ctx, m.name), ctx.workDir / file, why)) {
      say(ctx, "Cannot write " + file + ": " + why);
      return false;
    }
    promote.push_back(m.name);
  }
  for (const MatrixName& name : ctx.store.keep.filesGone) {
    const std::filesystem::path marker = ctx.workDir / markerFileName(ctx.problem, name);
    // A matrix of the name made since is kept: its working file replaces the old file, and a
    // marker of an earlier attempt must not remove it.
    if (liveInStore(ctx, name)) {
      removeIfThere(ctx.files, marker);
      continue;
    }
    const int fd = ctx.files.open(marker, O_WRONLY | O_CREAT | O_TRUNC, kNewFileMode);
    if (fd < 0 || ctx.files.close(fd) != 0) {
      say(ctx, "Cannot delete " + matrixFileName(ctx, name) + " at the keep: " + lastError());
      return false;
    }
    remove.push_back(name);
  }
  // The keep file must never be on the disk without the files it speaks of.
  if ((!promote.empty() || !remove.empty()) && ctx.files.syncDirectory(ctx.workDir) != 0) {
    say(ctx, "The working directory cannot be synced: " + lastError());
    return false;
  }
  return true;
}

// Step 2: the keep file, whole on the disk before any file of the last keep is touched.
bool writeKeepFile(StoreContext ctx) {
  const std::string keepName = keepFileName(ctx.problem);
  const std::string restartName = restartFileName(ctx.problem);
  std::string why = "no file name";
  const std::filesystem::path keep = ctx.workDir / keepName;
  if (!keepName.empty() && writeRestartFile(ctx, keep, why)) {
    if (ctx.files.syncDirectory(ctx.workDir) == 0) return true;
    why = lastError();
  }
  // Not decided: what there is of the keep file goes, so no start-up can take it for one.
  if (!keepName.empty()) removeIfThere(ctx.files, keep);
  say(ctx, "Cannot write " + restartName + ": " + why);
  return false;
}

}  // namespace

std::string keepFileName(const ProblemState& problem) {
  const std::string file = restartFileName(problem);
  return file.empty() ? file : "." + file + std::string(kKeepSuffix);
}

bool keepProblemFiles(StoreContext ctx) {
  if (!finishUnfinishedKeep(ctx)) return false;
  std::vector<MatrixName> promote;
  std::vector<MatrixName> remove;
  if (!prepareFiles(ctx, promote, remove) || !writeKeepFile(ctx)) return false;
  KeepState& k = ctx.store.keep;
  k.unfinished = true;
  k.movesToSync = !promote.empty() || !remove.empty();
  k.toPromote = std::move(promote);
  k.toRemove = std::move(remove);
  k.filesGone.clear();
  return finishUnfinishedKeep(ctx);
}

bool finishUnfinishedKeep(StoreContext ctx) {
  KeepState& k = ctx.store.keep;
  if (!k.unfinished) return true;
  FileLayer& files = ctx.files;
  // Each file done is taken off its list, so that a second attempt goes on where this one stopped.
  while (!k.toPromote.empty()) {
    const MatrixName name = k.toPromote.front();
    const std::string file = matrixFileName(ctx, name);
    if (files.rename(ctx.workDir / workingFileName(ctx, name), ctx.workDir / file) != 0) {
      say(ctx, "Cannot replace " + file + ": " + lastError());
      return false;
    }
    if (const int16_t slot = findMatrix(ctx.store.directory, ctx.store.state.matrixCount, name); slot != 0)
      ctx.store.directory.record(slot).inWorkingFile = false;
    k.toPromote.erase(k.toPromote.begin());
  }
  while (!k.toRemove.empty()) {
    const MatrixName name = k.toRemove.front();
    const std::string file = matrixFileName(ctx, name);
    if (!removeIfThere(files, ctx.workDir / file)) {
      say(ctx, "Cannot delete " + file + ": " + lastError());
      return false;
    }
    // A marker left behind speaks of a file that is gone: it does no harm.
    removeIfThere(files, ctx.workDir / markerFileName(ctx.problem, name));
    k.toRemove.erase(k.toRemove.begin());
  }
  // PID.RST may name the new files only once they are all in place on the disk.
  if (k.movesToSync) {
    if (files.syncDirectory(ctx.workDir) != 0) {
      say(ctx, "The working directory cannot be synced: " + lastError());
      return false;
    }
    k.movesToSync = false;
  }
  const std::string restartName = restartFileName(ctx.problem);
  if (files.rename(ctx.workDir / keepFileName(ctx.problem), ctx.workDir / restartName) != 0) {
    say(ctx, "Cannot replace " + restartName + ": " + lastError());
    return false;
  }
  k.unfinished = false;
  if (files.syncDirectory(ctx.workDir) != 0) {
    say(ctx, "The working directory cannot be synced: " + lastError());
    return false;
  }
  return true;
}

void removeAtNextKeep(StoreContext ctx, const MatrixName& name) {
  std::vector<MatrixName>& gone = ctx.store.keep.filesGone;
  if (std::find(gone.begin(), gone.end(), name) == gone.end()) gone.push_back(name);
}

bool dropWorkingFile(StoreContext ctx, const MatrixName& name, DirectoryRecord& record) {
  if (!record.inWorkingFile) return true;
  if (!finishUnfinishedKeep(ctx)) return false;
  // Finishing the keep may have made the working file the matrix's file.
  if (!record.inWorkingFile) return true;
  if (!removeIfThere(ctx.files, ctx.workDir / workingFileName(ctx, name))) {
    say(ctx, "Cannot delete " + matrixFileName(ctx, name) + ": " + lastError());
    return false;
  }
  record.inWorkingFile = false;
  return true;
}

KeepRecovery finishInterruptedKeep(StoreContext ctx, const std::vector<std::string>& fileNames) {
  KeepRecovery result;
  const std::string keepName = keepFileName(ctx.problem);
  std::vector<MatrixName> working;
  std::vector<MatrixName> markers;
  bool keepThere = false;
  for (const std::string& f : fileNames) {
    if (const auto name = matrixOfHiddenFile(ctx.problem, f, kWorkingFileSuffix)) working.push_back(*name);
    if (const auto name = matrixOfHiddenFile(ctx.problem, f, kMarkerSuffix)) markers.push_back(*name);
    if (!keepName.empty() && f == keepName) keepThere = true;
  }
  if (!keepThere && working.empty() && markers.empty()) return result;
  result.changedFiles = true;
  FileLayer& files = ctx.files;
  const auto failed = [&result](const std::string& what) {
    result.ok = false;
    result.error = what + ": " + lastError();
    return result;
  };
  std::optional<std::vector<MatrixName>> kept;
  if (keepThere) {
    const RestartContents c = readRestartFile(ctx.workDir / keepName);
    if (c.whole && !c.damaged) {
      kept.emplace();
      for (const RestartRecord& r : c.records) kept->push_back(r.name);
    }
  }
  const auto inKeep = [&kept](const MatrixName& name) {
    return kept && std::find(kept->begin(), kept->end(), name) != kept->end();
  };
  for (const MatrixName& name : working) {
    const std::filesystem::path from = ctx.workDir / workingFileName(ctx, name);
    const std::filesystem::path to = ctx.workDir / matrixFileName(ctx, name);
    if (inKeep(name)) {
      std::string why;
      if (!syncWorkingFile(files, from, to, why)) {
        result.ok = false;
        result.error = "cannot sync " + from.filename().string() + ": " + why;
        return result;
      }
      if (files.rename(from, to) != 0) return failed("cannot rename " + from.filename().string());
    } else if (!removeIfThere(files, from)) {
      return failed("cannot remove " + from.filename().string());
    }
  }
  for (const MatrixName& name : markers) {
    if (kept && !inKeep(name) && !removeIfThere(files, ctx.workDir / matrixFileName(ctx, name)))
      return failed("cannot remove " + matrixFileName(ctx, name));
    if (!removeIfThere(files, ctx.workDir / markerFileName(ctx.problem, name)))
      return failed("cannot remove " + markerFileName(ctx.problem, name));
  }
  if (!kept) {
    // Nothing was decided: the problem stays as last kept, and what there is of a keep file goes.
    if (keepThere && !removeIfThere(files, ctx.workDir / keepName)) return failed("cannot remove " + keepName);
    return result;
  }
  if (files.syncDirectory(ctx.workDir) != 0) return failed("cannot sync the working directory");
  const std::string restartName = restartFileName(ctx.problem);
  if (files.rename(ctx.workDir / keepName, ctx.workDir / restartName) != 0) return failed("cannot rename " + keepName);
  if (files.syncDirectory(ctx.workDir) != 0) return failed("cannot sync the working directory");
  result.finished = true;
  return result;
}

void removeUnkeptFiles(StoreContext ctx) {
  FileLayer& files = ctx.files;
  for (const std::string& f : listAllFileNames(ctx.workDir))
    if (matrixOfHiddenFile(ctx.problem, f, kWorkingFileSuffix) || matrixOfHiddenFile(ctx.problem, f, kMarkerSuffix) ||
        f == keepFileName(ctx.problem))
      removeIfThere(files, ctx.workDir / f);
  KeepState& k = ctx.store.keep;
  for (const MatrixName& name : k.filesGone) removeIfThere(files, ctx.workDir / matrixFileName(ctx, name));
  for (const MatrixName& name : k.toRemove) removeIfThere(files, ctx.workDir / matrixFileName(ctx, name));
  for (int s = 1; s <= ctx.store.state.matrixCount; ++s) ctx.store.directory.record(s).inWorkingFile = false;
  ctx.store.keep = KeepState{};
}

}  // namespace zv
