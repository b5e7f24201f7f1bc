#include "executive/merge_partition.h"

#include "workbench/workbench.h"

namespace zv {

// Not carried out yet: the statement is refused as an operation this program cannot do.
bool executeMergePartition(Analysis& an, int16_t /*destinationCode*/, int16_t /*firstRecord*/) {
  an.io.reportExecutionError(2, an.current.firstLine);
  return false;
}

}  // namespace zv
