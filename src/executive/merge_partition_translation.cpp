#include "executive/merge_partition.h"

namespace zv {

// Merge/partition vectors are not translated yet: every such statement is refused as an invalid
// vector.
bool translateMergePartition(Analysis& an, std::string_view, size_t, size_t) {
  an.io.reportTranslationError(25, an.current.firstLine, 0, "", "");
  return false;
}

}  // namespace zv
