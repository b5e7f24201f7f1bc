/*
 * Copies name and shape out of a slot's directory entry; values points into the pool, so a later
 * allocation can leave it stale.
 */
#include "store/matrix_ref.h"

#include "store/store.h"

namespace zv {

MatrixRef matrixRef(Store& store, int16_t slot) {
  MatrixSlot& m = store.directory.slot(slot);
  DirectoryRecord& r = m.record;
  double* values = r.poolIndex > 0 ? store.pool.ptr(r.poolIndex) : nullptr;
  return MatrixRef{slot, m.name, values, r.rows, r.cols, &r};
}

}  // namespace zv
