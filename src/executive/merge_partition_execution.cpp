#include "executive/merge_partition.h"

#include "workbench/workbench.h"

namespace zv {

// Merge and partition copying is not in place: the statement is refused as an incompatible
// operation and ends its instruction.
bool executeMergePartition(Analysis& an, int16_t /*destinationCode*/, int16_t /*firstRecord*/) {
  an.io.reportExecutionError(2, an.current.firstLine);
  return false;
}

}  // namespace zv
