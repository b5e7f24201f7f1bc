#include "store/matrix_file.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/record_file.h"
#include "platform/work_directory.h"
#include "screen/screen.h"
#include "screen/text_tools.h"
#include "store/column_major.h"
#include "store/keep_journal.h"
#include "store/problem_state.h"
#include "store/store.h"
#include "store/value_pool.h"

namespace zv {

namespace {

constexpr size_t kNameBytes = std::tuple_size_v<MatrixName>;
constexpr size_t kHeaderBytes = 18;
constexpr size_t kRunHeadBytes = 6;
constexpr int kMessageSeconds = 3;

struct Header {
  int32_t dateStamp, timeStamp, usedTerms;
  int16_t rows, cols, form;
};

bool decodeHeader(const std::vector<uint8_t>& r, Header& h) {
  if (r.size() != kHeaderBytes) return false;
  h.dateStamp = getLe32(&r[0]);
  h.timeStamp = getLe32(&r[4]);
  h.usedTerms = getLe32(&r[8]);
  h.rows = getLe16(&r[12]);
  h.cols = getLe16(&r[14]);
  h.form = getLe16(&r[16]);
  // Counts outside their range are damage; in range they are still only a claim (the values
  // decide when the matrix is loaded). Any shape of 16-bit dimensions is whole: whether this
  // run's pool holds it is the loading's question, not the file's.
  const int32_t size = static_cast<int32_t>(h.rows) * h.cols;
  return h.rows >= 1 && h.cols >= 1 && h.usedTerms >= 0 && h.usedTerms <= size && h.form >= matrix_form::Rectangular &&
         h.form <= matrix_form::Symmetric;
}

// The symmetry test of matrixStatus alone, for a square matrix: each pair above and below the
// diagonal once, down the columns; the first pair that differs by a relative 1e-15 or more
// decides.
bool isSymmetric(const double* values, int16_t n) {
  const ColumnMajor a(values, n, n);
  for (int j = 2; j <= n; ++j) {
    for (int i = 1; i < j; ++i) {
      const double d = std::fabs(a(i, j) - a(j, i));
      const double s = std::fabs(a(i, j)) + std::fabs(a(j, i));
      if (s != 0.0 && d / s >= 1e-15) return false;
    }
  }
  return true;
}

void applyHeader(const Header& h, DirectoryRecord& record) {
  record.dateStamp = h.dateStamp;
  record.timeStamp = h.timeStamp;
  record.usedTerms = h.usedTerms;
  record.rows = h.rows;
  record.cols = h.cols;
  record.form = h.form;
  record.size = static_cast<int32_t>(h.rows) * h.cols;
}

void matrixMessage(StoreContext ctx, const MatrixName& name, std::string_view what) {
  ctx.screen.flashMessage(24, 0, "Matrix " + std::string(nameView(name)) + std::string(what) + "%", kMessageSeconds);
}

// Writes one run head and its values.
bool writeRun(RecordFileWriter& out, int16_t column, int16_t firstRow, const double* values, int16_t count) {
  uint8_t head[kRunHeadBytes];
  putLe16(&head[0], column);
  putLe16(&head[2], firstRow);
  putLe16(&head[4], count);
  return out.write(head) && out.writeValues(values, static_cast<size_t>(count));
}

}  // namespace

MatrixStatus matrixStatus(const double* values, int16_t rows, int16_t cols) {
  MatrixStatus st;
  const int64_t size = int64_t{rows} * cols;
  for (int64_t k = 0; k < size; ++k) st.nonzeroCount += values[k] != 0.0 ? 1 : 0;
  if (rows != cols)
    st.form = matrix_form::Rectangular;
  else
    st.form = isSymmetric(values, rows) ? matrix_form::Symmetric : matrix_form::Square;
  return st;
}

std::string matrixFileName(const ProblemState& problem, const MatrixName& name) {
  return buildFileName(nameView(name), 8, problem.pid()).value_or("");
}

std::string matrixFileName(StoreContext ctx, const MatrixName& name) { return matrixFileName(ctx.problem, name); }

std::string hiddenMatrixFileName(const ProblemState& problem, const MatrixName& name, std::string_view suffix) {
  const std::string file = matrixFileName(problem, name);
  return file.empty() ? file : "." + file + std::string(suffix);
}

std::string workingFileName(const ProblemState& problem, const MatrixName& name) {
  return hiddenMatrixFileName(problem, name, kWorkingFileSuffix);
}

std::string workingFileName(StoreContext ctx, const MatrixName& name) { return workingFileName(ctx.problem, name); }

std::optional<MatrixName> matrixOfFileName(const ProblemState& problem, std::string_view fileName) {
  const size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot > kNameBytes || !isNameText(fileName.substr(0, dot)))
    return std::nullopt;
  const MatrixName name = makeName(fileName.substr(0, dot));
  if (matrixFileName(problem, name) != fileName) return std::nullopt;
  return name;
}

std::optional<MatrixName> matrixOfHiddenFile(const ProblemState& problem, std::string_view fileName,
                                             std::string_view suffix) {
  if (fileName.size() < 2 + suffix.size() || fileName.front() != '.' ||
      fileName.substr(fileName.size() - suffix.size()) != suffix)
    return std::nullopt;
  return matrixOfFileName(problem, fileName.substr(1, fileName.size() - 1 - suffix.size()));
}

bool encodeMatrixFile(FileLayer& files, const std::filesystem::path& path, const MatrixName& name,
                      const DirectoryRecord& record, const double* values, int16_t rows, int16_t cols, bool sync,
                      std::string& why) {
  RecordFileWriter out;
  bool ok = out.open(files, path);
  if (ok) {
    std::vector<uint8_t> header(kHeaderBytes);
    putLe32(&header[0], record.dateStamp);
    putLe32(&header[4], record.timeStamp);
    putLe32(&header[8], record.usedTerms);
    putLe16(&header[12], rows);
    putLe16(&header[14], cols);
    putLe16(&header[16], record.form);
    ok = out.write(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(name.data()), name.size())) &&
         out.write(header);
  }
  for (int j = 1; ok && j <= cols; ++j) {
    const double* col = ColumnMajor(values, rows, cols).column(j);
    int i = 1;
    while (ok && i <= rows) {
      while (i <= rows && col[i - 1] == 0.0) ++i;
      if (i > rows) break;
      const int first = i;
      int last = i;
      // A single 0.0 stays inside the run; two in a row end it. At the end of the column the run
      // ends at the last row, so it may end with one 0.0.
      int p = i + 1;
      while (p <= rows) {
        if (col[p - 1] != 0.0) {
          last = p;
        } else if (p == rows) {
          last = p;
        } else if (col[p] == 0.0) {
          break;
        }
        ++p;
      }
      ok = writeRun(out, static_cast<int16_t>(j), static_cast<int16_t>(first), col + (first - 1),
                    static_cast<int16_t>(last - first + 1));
      i = last + 1;
    }
  }
  if (ok) {
    const uint8_t end[kRunHeadBytes] = {0, 0, 0, 0, 0, 0};
    ok = out.write(end);
  }
  ok = out.finish(sync) && ok;
  if (!ok) why = out.error().empty() ? "write error" : out.error();
  return ok;
}

bool writeMatrixFile(StoreContext ctx, const MatrixName& name, DirectoryRecord& record, const double* values,
                     int16_t rows, int16_t cols) {
  // A matrix with a dimension of 0 has no values to keep, and a file without rows or columns is
  // one the start-up would have to call damaged.
  if (rows <= 0 || cols <= 0) return true;
  // Scratch matrices never outlive the run, so they are never kept: they have no working file.
  const bool scratch = isScratchName(nameView(name));
  const std::string fileName = matrixFileName(ctx, name);
  if (fileName.empty()) {
    matrixMessage(ctx, name, " cannot be written: its name cannot name a file");
    return false;
  }
  // A keep that stopped half way owns the working files it names until it is finished.
  if (!scratch && !finishUnfinishedKeep(ctx)) return false;
  // A record whose counts were never set (a matrix of zeros made by DEFINE has form 0) must
  // not give a header that the reader refuses as damage; every other record knows its values.
  if (record.form == 0) {
    const MatrixStatus status = matrixStatus(values, rows, cols);
    record.usedTerms = status.nonzeroCount;
    record.form = status.form;
  }
  std::string why;
  const std::string target = scratch ? fileName : workingFileName(ctx, name);
  if (!encodeMatrixFile(ctx.files, ctx.workDir / target, name, record, values, rows, cols, false, why)) {
    ctx.screen.flashMessage(24, 0, "Cannot write " + fileName + ": " + why + "%", kMessageSeconds);
    return false;
  }
  record.fileState = file_state::OnFile;
  record.inWorkingFile = !scratch;
  return true;
}

bool readMatrixFile(StoreContext ctx, const MatrixName& name, DirectoryRecord& record, int32_t position) {
  // A matrix of zeros has a file like any other; only a slot that never had values is undefined.
  if (record.rows == 0 || record.cols == 0) {
    matrixMessage(ctx, name, " is undefined");
    return false;
  }
  const std::string fileName = record.inWorkingFile ? workingFileName(ctx, name) : matrixFileName(ctx, name);
  const FileProbe probe = fileName.empty() ? FileProbe{} : probeFile(ctx.workDir / fileName);
  if (probe.kind == FileKind::Missing) {
    matrixMessage(ctx, name, " does not exist on the directory");
    return false;
  }
  RecordFileReader in;
  if (probe.kind != FileKind::Regular || !in.open(ctx.workDir / fileName)) {
    const std::string why = probe.kind != FileKind::Regular ? probeReason(probe) : in.error();
    ctx.screen.flashMessage(24, 0, "Cannot read " + fileName + ": " + why + "%", kMessageSeconds);
    return false;
  }
  std::vector<uint8_t> r;
  Header h{};
  bool ok =
      in.next(r, kNameBytes) == RecordStatus::Ok && in.next(r, kHeaderBytes) == RecordStatus::Ok && decodeHeader(r, h);
  const int32_t size = ok ? static_cast<int32_t>(h.rows) * h.cols : 0;
  ok = ok && size == record.size && position >= 1 && int64_t{position} + size - 1 <= ctx.store.pool.size();
  // The values go straight into their block: a file found damaged half way leaves part of them
  // there, which does no harm, since the matrix is then not loaded and the block is given back.
  double* block = ok ? ctx.store.pool.ptr(position) : nullptr;
  if (ok) zeroValues(size, block);
  int64_t nonzeros = 0;
  // Runs in the writer's order (by column, rows ascending, none overlapping) are counted as
  // read; any other order is counted again from the values.
  bool inOrder = true;
  int64_t nextStart = 0;  // the first element a further run may start at, counted from 0
  bool ended = false;
  while (ok && !ended) {
    ok = in.next(r, kRunHeadBytes) == RecordStatus::Ok && r.size() == kRunHeadBytes;
    if (!ok) break;
    const int16_t column = getLe16(&r[0]);
    const int16_t first = getLe16(&r[2]);
    const int16_t count = getLe16(&r[4]);
    if (column == 0) {
      ended = true;
      break;
    }
    ok = column >= 1 && column <= h.cols && first >= 1 && count >= 1 && first + count - 1 <= h.rows;
    if (!ok) break;
    const int64_t start = int64_t{column - 1} * h.rows + (first - 1);
    double* values = block + start;
    ok = in.nextValues(values, static_cast<size_t>(count)) == RecordStatus::Ok;
    if (start < nextStart) inOrder = false;
    nextStart = start + count;
    for (int k = 0; ok && k < count; ++k)
      if (values[k] != 0.0) ++nonzeros;
  }
  if (!ok || !ended) {
    matrixMessage(ctx, name, " has a damaged file, not loaded");
    return false;
  }
  applyHeader(h, record);
  // The values decide, whatever the header claims: the count is the one made while they were
  // read, and only the symmetry is looked at again.
  if (inOrder) {
    record.usedTerms = static_cast<int32_t>(nonzeros);
    if (h.rows != h.cols)
      record.form = matrix_form::Rectangular;
    else
      record.form = isSymmetric(block, h.rows) ? matrix_form::Symmetric : matrix_form::Square;
  } else {
    const MatrixStatus status = matrixStatus(block, h.rows, h.cols);
    record.usedTerms = status.nonzeroCount;
    record.form = status.form;
  }
  return true;
}

HeaderCheck readMatrixFileHeader(const std::filesystem::path& file, MatrixName& storedName, DirectoryRecord& record,
                                 std::string* why) {
  RecordFileReader in;
  if (!in.open(file)) {
    if (why != nullptr) *why = in.error();
    return HeaderCheck::Unreadable;
  }
  std::vector<uint8_t> r;
  if (in.next(r, kNameBytes) != RecordStatus::Ok || r.size() != kNameBytes) return HeaderCheck::DamagedName;
  std::memcpy(storedName.data(), r.data(), storedName.size());
  Header h{};
  if (in.next(r, kHeaderBytes) != RecordStatus::Ok || !decodeHeader(r, h)) return HeaderCheck::DamagedHeader;
  applyHeader(h, record);
  return HeaderCheck::Ok;
}

}  // namespace zv
