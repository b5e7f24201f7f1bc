#include "executive/merge_partition.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "executive/instruction_set.h"
#include "executive/messages.h"
#include "executive/operand_stack.h"
#include "executive/pool_scalars.h"
#include "store/column_major.h"
#include "store/matrix_file.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

constexpr int32_t kLargestIndex = 32767;

// An index list: runs first, first + step, ... of `count` indices each (a single index is a run
// of one), with its total count and largest index.
struct IndexRun {
  int32_t first = 0;
  int32_t step = 1;
  int32_t count = 0;
};

struct IndexList {
  std::vector<IndexRun> runs;
  int64_t count = 0;
  int32_t largest = 0;

  static IndexList range(int32_t n) {
    IndexList l;
    if (n > 0) l.runs.push_back({1, 1, n});
    l.count = n;
    l.largest = n;
    return l;
  }
};

// Walks a list's indices in order.
class IndexCursor {
 public:
  explicit IndexCursor(const IndexList& list) : list_(list) {}
  void restart() {
    run_ = 0;
    taken_ = 0;
  }
  bool next(int32_t& index) {
    while (run_ < list_.runs.size() && taken_ >= list_.runs[run_].count) {
      ++run_;
      taken_ = 0;
    }
    if (run_ >= list_.runs.size()) return false;
    const IndexRun& r = list_.runs[run_];
    index = r.first + r.step * taken_++;
    return true;
  }

 private:
  const IndexList& list_;
  size_t run_ = 0;
  int32_t taken_ = 0;
};

// The words of the vector data, record after record from the first.
class WordReader {
 public:
  WordReader(SpoolFile& spool, int16_t firstRecord) : spool_(spool), record_(firstRecord) {}
  bool next(int16_t& word) {
    if (at_ >= kSpoolWordsPerRecord || !words_) {
      if (words_) ++record_;
      words_ = record_ >= 1 ? spool_.readWords(record_) : std::nullopt;
      at_ = 0;
      if (!words_) return false;
    }
    word = (*words_)[at_++];
    return true;
  }

 private:
  SpoolFile& spool_;
  int32_t record_;
  std::optional<SpoolWords> words_;
  size_t at_ = 0;
};

// Phase I: the encoded parts into index lists.
class Decoder {
 public:
  Decoder(Analysis& an, int16_t firstRecord) : an_(an), reader_(an.spool, firstRecord) {}

  // The kind word. 0: the data cannot be read.
  int16_t kind() {
    int16_t w = 0;
    return reader_.next(w) ? w : int16_t{0};
  }

  // One part, its "*" standing for `order`. False: error_ (and the name argument) is set.
  bool part(int32_t order, IndexList& list) {
    list = IndexList{};
    for (;;) {
      int16_t w = 0;
      if (!reader_.next(w)) return fail(execution_message::PrematureVector);
      int32_t first = w;
      if (w == mp_word::Marker) {
        int16_t code = 0;
        if (!reader_.next(code)) return fail(execution_message::PrematureVector);
        if (code == mp_word::EndOfPart) return true;
        if (!resolve(code, order, false, first)) return false;
      }
      if (first == 0) return fail(execution_message::InvalidVector);
      if (first > 0) {
        add(list, {first, 1, 1});
        continue;
      }
      first = -first;
      int32_t last = 0;
      int32_t step = 0;
      if (!value(order, false, last)) return false;
      if (last < 1) return fail(execution_message::InvalidVector);
      if (!value(order, true, step)) return false;
      if (step == 0) return fail(execution_message::PrematureVector);
      // The range runs from first toward last whatever sign its step was written with.
      if ((step > 0 && first > last) || (step < 0 && first < last)) step = -step;
      add(list, {first, step, (last - first) / step + 1});
    }
  }

  int error() const { return error_; }

 private:
  bool fail(int n) {
    error_ = n;
    return false;
  }

  static void add(IndexList& list, const IndexRun& run) {
    list.runs.push_back(run);
    list.count += run.count;
    list.largest = std::max({list.largest, run.first, run.first + run.step * (run.count - 1)});
  }

  // A last or a step: a constant word, or the marker and a code (a code of 0 here is a part that
  // ends in the middle of a term).
  bool value(int32_t order, bool step, int32_t& out) {
    int16_t w = 0;
    if (!reader_.next(w)) return fail(execution_message::PrematureVector);
    if (w != mp_word::Marker) {
      out = w;
      return true;
    }
    int16_t code = 0;
    if (!reader_.next(code)) return fail(execution_message::PrematureVector);
    if (code == mp_word::EndOfPart) return fail(execution_message::PrematureVector);
    return resolve(code, order, step, out);
  }

  // The order ("*") or a scalar variable's current value, truncated toward zero, with the code's
  // sign. An index must lie in 1..order, a step be 1 or more in magnitude.
  bool resolve(int16_t code, int32_t order, bool step, int32_t& out) {
    const int32_t magnitude = std::abs(int32_t{code});
    const int32_t sign = code < 0 ? -1 : 1;
    if (magnitude == mp_word::Order) {
      out = sign * order;
      return true;
    }
    const int32_t k = magnitude - mp_word::VariableBase;
    Workbench& wb = an_.wb;
    if (k < 1 || k > wb.store.state.scalarCount || k > kNamedScalars) return fail(execution_message::InvalidVector);
    const int32_t position = scalarPosition(wb.store.state.baseB, k);
    const int16_t type = wb.scalars.typeOf(k);
    Scalar value;  // a variable never stored is 0
    if (type == operand_type::Real || type == operand_type::Integer)
      readPoolScalar(wb.store.pool, position, type, value);
    const double v = value.type == operand_type::Real ? std::trunc(value.real) : value.integer;
    const bool inRange = step ? (std::fabs(v) >= 1.0) : (v >= 1.0 && v <= order);
    if (!inRange) {
      wb.problem.nameArgument = wb.scalars.name(k);
      return fail(execution_message::VariableBeyondOrder);
    }
    // A step longer than any order takes one index, as the longest that fits would.
    out = sign * static_cast<int32_t>(std::min(std::fabs(v), double{kLargestIndex})) * (v < 0 ? -1 : 1);
    return true;
  }

  Analysis& an_;
  WordReader reader_;
  int error_ = 0;
};

void setNameArgument(Workbench& wb, std::string_view text) {
  wb.problem.nameArgument.fill(' ');
  std::copy_n(text.begin(), std::min(text.size(), wb.problem.nameArgument.size()), wb.problem.nameArgument.begin());
}

// The matrix's rows and columns hold every index of the lists; else message 111 naming it.
bool withinOrder(Analysis& an, int16_t slot, const IndexList& rows, const IndexList& cols) {
  MatrixSlot& m = an.wb.store.directory.slot(slot);
  if (rows.largest <= m.record.rows && cols.largest <= m.record.cols) return true;
  an.wb.problem.nameArgument = m.name;
  return false;
}

// Phase II: destination (i1, j1) := source (i2, j2) for the pairs of the left and right lists
// taken in step, the columns from their beginnings for every row. Non-zero: the error, with its
// code in the name argument.
int copyPairs(Analysis& an, ColumnMajor<double> to, ColumnMajor<const double> from, const IndexList& leftRows,
              const IndexList& leftCols, const IndexList& rightRows, const IndexList& rightCols) {
  auto invalid = [&](std::string_view code) {
    setNameArgument(an.wb, code);
    return execution_message::InvalidIndex;
  };
  IndexCursor i1s(leftRows), i2s(rightRows), j1s(leftCols), j2s(rightCols);
  int32_t i1 = 0, i2 = 0, j1 = 0, j2 = 0;
  while (i1s.next(i1)) {
    if (!i2s.next(i2)) return invalid("RBS");
    if (i1 < 1 || i1 > to.rows()) return invalid("RAS");
    j1s.restart();
    j2s.restart();
    while (j1s.next(j1)) {
      if (!j2s.next(j2)) return invalid("CBS");
      if (j1 < 1 || j1 > to.cols()) return invalid("CAS");
      to(i1, j1) = from(i2, j2);
    }
  }
  return 0;
}

int execute(Analysis& an, int16_t destinationCode, int16_t firstRecord) {
  Workbench& wb = an.wb;
  MatrixDirectory& dir = wb.store.directory;
  auto& slots = wb.executive.operands;
  const OperandDescriptor source = slots[operand_slot::Top];
  const int16_t destination = codeIndex(destinationCode);
  if (codeKind(destinationCode) != operand_kind::Matrix || destination < 1 || destination > kUserSlots ||
      source.operandKind != operand_kind::Matrix)
    return execution_message::InvalidVector;
  const OperandShape from = operandShape(an, source);

  Decoder decoder(an, firstRecord);
  const int16_t kind = decoder.kind();
  if (kind != mp_kind::Partition && kind != mp_kind::Merge && kind != mp_kind::Both)
    return execution_message::InvalidVector;
  IndexList leftRows, leftCols, rightRows, rightCols;
  const DirectoryRecord& target = dir.record(destination);
  if (kind != mp_kind::Partition) {
    if (!decoder.part(target.rows, leftRows) || !decoder.part(target.cols, leftCols)) return decoder.error();
  }
  if (kind != mp_kind::Merge) {
    if (!decoder.part(from.rows, rightRows) || !decoder.part(from.cols, rightCols)) return decoder.error();
  } else {
    rightRows = IndexList::range(from.rows);
    rightCols = IndexList::range(from.cols);
  }
  if (kind != mp_kind::Merge && !withinOrder(an, source.operandSlot, rightRows, rightCols))
    return execution_message::BeyondOrder;

  // The source's values as they were before anything is written: the destination may be the
  // source itself.
  const bool sameMatrix = source.operandSlot == destination;
  std::vector<double> snapshot;
  if (sameMatrix) {
    const double* v = wb.store.pool.ptr(slots[operand_slot::Top].operandPoolIndex);
    snapshot.assign(v, v + std::max<int32_t>(from.size, 0));
  }

  if (kind == mp_kind::Partition) {
    const int64_t rows = rightRows.count;
    const int64_t cols = rightCols.count;
    if (rows < 1 || cols < 1) return execution_message::InvalidVector;
    if (rows > kLargestIndex || cols > kLargestIndex || rows * cols > wb.store.state.capacity)
      return execution_message::Allocation;
    int32_t position = 0;
    if (!allocateForOperands(an, static_cast<int32_t>(rows * cols), position)) return execution_message::Allocation;
    DirectoryRecord& r = dir.record(destination);
    r.rows = static_cast<int16_t>(rows);
    r.cols = static_cast<int16_t>(cols);
    r.dateStamp = wb.store.state.dateStamp;
    r.timeStamp = wb.store.state.timeStamp;
    r.size = static_cast<int32_t>(rows * cols);
    r.poolIndex = position;
    leftRows = IndexList::range(r.rows);
    leftCols = IndexList::range(r.cols);
  } else {
    if (!withinOrder(an, destination, leftRows, leftCols)) return execution_message::BeyondOrder;
    if (!resolveOperand(an, destinationCode, slots[operand_slot::Below], ResolveMode::Operand))
      return execution_message::Allocation;
  }

  DirectoryRecord& r = dir.record(destination);
  if (r.fileState < 0) r.fileState = file_state::FileOutdated;
  double* to = wb.store.pool.ptr(r.poolIndex);
  const double* values = sameMatrix ? snapshot.data() : wb.store.pool.ptr(slots[operand_slot::Top].operandPoolIndex);
  const int error = copyPairs(an, ColumnMajor(to, r.rows, r.cols), ColumnMajor(values, from.rows, from.cols), leftRows,
                              leftCols, rightRows, rightCols);
  const MatrixStatus s = matrixStatus(to, r.rows, r.cols);
  r.usedTerms = s.nonzeroCount;
  r.form = s.form;
  return error;
}

}  // namespace

bool executeMergePartition(Analysis& an, int16_t destinationCode, int16_t firstRecord) {
  const int error = execute(an, destinationCode, firstRecord);
  if (error == 0) return true;
  an.io.reportExecutionError(error, an.current.firstLine);
  return false;
}

}  // namespace zv
