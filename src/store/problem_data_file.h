#pragma once
// Whether a file holds data of a problem: a matrix file or a restart file, of this problem or of
// any other. Such a file is never replaced by an exchange file or a picture: a problem named PNG,
// CSV or MTX keeps its matrices in files with those endings, and a worksheet written over A.ABC
// would destroy matrix A of problem ABC.

#include <filesystem>
#include <string_view>

namespace zv {

// What the user is told when an output would replace such a file.
inline constexpr std::string_view kHoldsProblemData = "FILE HOLDS A MATRIX OF A PROBLEM, NOT REPLACED";

// True when the file reads as a matrix file (a name record and a header of a matrix of 1 to
// 32767 rows and columns) or as a restart file (its settings record and a count of 0 to 100
// matrix records), whatever its name. A file that cannot be read, is not there or is no regular file is neither.
bool readsAsMatrixOrRestartFile(const std::filesystem::path& file);

}  // namespace zv
