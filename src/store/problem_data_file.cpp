#include "store/problem_data_file.h"

#include <system_error>

#include "store/directory_record.h"
#include "store/matrix_file.h"
#include "store/restart_file.h"

namespace zv {

bool readsAsMatrixOrRestartFile(const std::filesystem::path& file) {
  // Only a regular file is opened: reading a pipe or a device could wait or never end.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return false;
  MatrixName stored{};
  DirectoryRecord header;
  if (readMatrixFileHeader(file, stored, header) == HeaderCheck::Ok) return true;
  return readsAsRestartFile(file);
}

}  // namespace zv
