#pragma once
// The matrix store: the directory, the value pool and their counters.

#include <vector>

#include "platform/record_file.h"
#include "store/matrix_directory.h"
#include "store/store_state.h"
#include "store/value_pool.h"

namespace zv {

// What the keep (store/keep_journal.h) carries from one keep to the next.
struct KeepState {
  // The files NAME.PID of matrices deleted since the last keep: the next keep removes them.
  std::vector<MatrixName> filesGone;
  // A keep was decided (its keep file is on disk) but stopped before every file was in place:
  // the working files still to be renamed over their NAME.PID and the files still to be
  // removed. Until it is finished, no working file is written or removed.
  bool unfinished = false;
  std::vector<MatrixName> toPromote;
  std::vector<MatrixName> toRemove;
  bool movesToSync = false;  // renames or removals of the keep not yet synced with the directory
};

struct Store {
  StoreState state;
  MatrixDirectory directory;
  ValuePool pool;
  RecordFileAppender captureFile;  // open from start-up to quit while capture is on
  KeepState keep;
  // The slots pinMatrix pinned since unpinAll last ran: unpinAll clears only these.
  std::vector<int16_t> pinnedSlots;
};

}  // namespace zv
