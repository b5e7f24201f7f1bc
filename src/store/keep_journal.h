#pragma once
// The keep. The matrix files NAME.PID and PID.RST on disk are the problem as last kept; between
// keeps a matrix written out of memory goes to its hidden working file .NAME.PID.work (in place,
// without a sync), and the file of a deleted matrix stays until the next keep. A keep makes the
// files on disk the problem as the store holds it now, all of it or none of it, however the run
// is stopped. It is a small journal:
//  1. every changed matrix still in memory is written to its working file; each working file is
//     given the mode of the file it will replace and synced once; each file of a deleted matrix
//     gets an empty marker .NAME.PID.gone; the directory is synced;
//  2. the new PID.RST is written as the hidden keep file .PID.RST.keep and synced, and the
//     directory: from here on the keep is decided;
//  3. each working file is renamed over its NAME.PID, the file of each marker is removed and then
//     the marker; the directory is synced;
//  4. the keep file is renamed over PID.RST and the directory synced.
// A start-up that finds a whole keep file does steps 3 and 4 again: the working file of each
// matrix the keep file names is promoted, the file of each marker whose matrix it does not name
// is removed. Without a whole keep file the working files, the markers and what there is of a
// keep file are removed, and the problem is as last kept.

#include <string>
#include <vector>

#include "store/directory_record.h"
#include "store/store_context.h"

namespace zv {

struct ProblemState;

// The hidden keep file of the problem, ".PID.RST.keep"; empty when the PID makes no file name.
std::string keepFileName(const ProblemState& problem);

// Keeps the problem: steps 1 to 4. False, with a message shown, when it stopped: before step 2
// ended nothing of the last keep has changed; after it the keep is unfinished, and it is
// finished by the next call of finishUnfinishedKeep, by anything that writes a working file, or
// by the next start-up.
bool keepProblemFiles(StoreContext ctx);

// Steps 3 and 4 of a keep that stopped after it was decided; true when no keep is unfinished
// afterwards (also when none was). A failure is shown.
bool finishUnfinishedKeep(StoreContext ctx);

// The matrix `name` is deleted, or has no values any more: its file NAME.PID goes at the next
// keep.
void removeAtNextKeep(StoreContext ctx, const MatrixName& name);

// Removes the working file the record says holds the matrix, and says so in the record. False,
// with a message shown, when it cannot be removed (the record is then unchanged).
bool dropWorkingFile(StoreContext ctx, const MatrixName& name, DirectoryRecord& record);

// What a start-up found of an interrupted keep and did with it.
struct KeepRecovery {
  bool ok = true;             // false: the files could not be put in order, `error` says why
  bool changedFiles = false;  // files were renamed or removed: the directory is to be listed again
  bool finished = false;      // a decided keep was finished
  std::string error;
};

// Finishes or discards an interrupted keep of the problem from the names of the files of the
// working directory, once the problem's lock is held.
KeepRecovery finishInterruptedKeep(StoreContext ctx, const std::vector<std::string>& fileNames);

// The part of deleting the problem that belongs to the keep: its working files, markers and keep
// file, and the files of the matrices deleted since the last keep.
void removeUnkeptFiles(StoreContext ctx);

}  // namespace zv
