#pragma once
// The file NAME.PID that backs every matrix: a name record, an 18-byte header, runs of nonzero
// values column by column, and an end record. Between keeps a user matrix written out goes to
// its hidden working file .NAME.PID.work in the same layout; the keep (store/keep_journal.h)
// renames it over NAME.PID.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "store/directory_record.h"
#include "store/store_context.h"

namespace zv {

class FileLayer;
struct ProblemState;

struct MatrixStatus {
  int32_t nonzeroCount = 0;
  int16_t form = 0;
};

// Counts the nonzero values and classifies the form: 1 rectangular, 2 square, 3 symmetric within
// a relative 1e-15. values is column-major with leading dimension rows.
MatrixStatus matrixStatus(const double* values, int16_t rows, int16_t cols);

// The file name of a matrix of the current problem; empty when the name cannot make one.
std::string matrixFileName(StoreContext ctx, const MatrixName& name);
std::string matrixFileName(const ProblemState& problem, const MatrixName& name);
// The suffix of a user matrix's hidden working file.
inline constexpr std::string_view kWorkingFileSuffix = ".work";
// The hidden file "." NAME.PID `suffix` of a matrix; empty when the name makes no file.
std::string hiddenMatrixFileName(const ProblemState& problem, const MatrixName& name, std::string_view suffix);
// The hidden working file of a user matrix, ".NAME.PID.work"; empty when the name makes no file.
std::string workingFileName(StoreContext ctx, const MatrixName& name);
std::string workingFileName(const ProblemState& problem, const MatrixName& name);
// The matrix of the problem whose file NAME.PID `fileName` is; nullopt for any other name.
std::optional<MatrixName> matrixOfFileName(const ProblemState& problem, std::string_view fileName);
// The matrix whose hidden file "." NAME.PID `suffix` `fileName` is (".A.ABC.work" with the
// suffix ".work" is matrix A's); nullopt for any other name.
std::optional<MatrixName> matrixOfHiddenFile(const ProblemState& problem, std::string_view fileName,
                                             std::string_view suffix);

// Writes a matrix out of memory between keeps: a user matrix to its working file, a scratch
// matrix (M$101..) to its file NAME.PID, in place and without a sync. The header takes the
// stamps, the nonzero count and the form from the record (a record whose form was never set
// learns them from the values). On success the record's fileState becomes -1 and a user
// matrix's record says that its working file holds it; on failure a message is shown, the
// record stays as it was and false is returned. A matrix with a dimension of 0 gets no file:
// nothing is written and the record stays as it is (true).
bool writeMatrixFile(StoreContext ctx, const MatrixName& name, DirectoryRecord& record, const double* values,
                     int16_t rows, int16_t cols);

// Writes the matrix file `path` in place from the values (leading dimension rows), the header
// from the record's stamps, nonzero count and form; with `sync` the file is on the disk when
// this returns. False with the system's reason in `why`.
bool encodeMatrixFile(FileLayer& files, const std::filesystem::path& path, const MatrixName& name,
                      const DirectoryRecord& record, const double* values, int16_t rows, int16_t cols, bool sync,
                      std::string& why);

// Loads the matrix's values into the pool block at `position` (leading dimension rows), from its
// working file when the record says it holds them, else from NAME.PID, and refreshes the record
// from the header; the nonzero count is the one counted while the values were read and the form
// that of the values, whatever the header claims. An undefined matrix, a missing file, one
// that cannot be opened (with the system's reason) or a damaged one is reported on row 24 and
// gives false; the values go straight into the block, so a damaged file may have changed some
// of them, and the caller gives the block back. The header must describe exactly the record's
// size, so the values can never leave the block allocated for them.
bool readMatrixFile(StoreContext ctx, const MatrixName& name, DirectoryRecord& record, int32_t position);

// Unreadable: the file cannot be opened; DamagedName: its first record is no name;
// DamagedHeader: the name was read but the header is bad.
enum class HeaderCheck { Ok, Unreadable, DamagedName, DamagedHeader };

// Reads the stored name and the header of a matrix file, as the start-up does to verify a listed
// file. A header of any size up to 32767 x 32767 is whole, whether or not this run's pool could
// hold the matrix. On Ok the record's stamps, counts, shape, form and size are set from the
// header; on Unreadable `why` (when given) receives the system's reason.
HeaderCheck readMatrixFileHeader(const std::filesystem::path& file, MatrixName& storedName, DirectoryRecord& record,
                                 std::string* why = nullptr);

}  // namespace zv
