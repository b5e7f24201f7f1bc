#pragma once
// The matrix store: the directory, the value pool and their counters.

#include "platform/record_file.h"
#include "store/matrix_directory.h"
#include "store/store_state.h"
#include "store/value_pool.h"

namespace zv {

struct Store {
  StoreState state;
  MatrixDirectory directory;
  ValuePool pool;
  RecordFileAppender captureFile;  // open from start-up to quit while capture is on
};

}  // namespace zv
