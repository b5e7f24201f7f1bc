#include "executive/executor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "executive/arithmetic.h"
#include "executive/instruction_set.h"
#include "executive/intrinsics.h"
#include "executive/merge_partition.h"
#include "executive/messages.h"
#include "executive/operand_stack.h"
#include "executive/pool_scalars.h"
#include "executive/row_listing.h"
#include "format/formatter.h"
#include "store/column_major.h"
#include "store/matrix_directory.h"
#include "store/matrix_file.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

constexpr int16_t kStepHelpTopic = 13;

// What one word did: go on with the next word, hand a loop code back, or end the instruction
// with an execution error (0: none; -1: already reported by the operation itself).
struct Outcome {
  int loopCode = 0;
  int error = 0;
};
constexpr Outcome kNext{};
Outcome fail(int n) { return {0, n}; }
Outcome code(int c) { return {c, 0}; }
constexpr int kReported = -1;

std::string_view untilPercent(const std::string& line) { return std::string_view(line).substr(0, line.find('%')); }

// Which of an arithmetic IF's three labels its condition takes: 0 the first (negative), 1 the
// second (zero), 2 the third (positive); -1 for NaN, which has no sign (execution error 5).
int ifBranch(double condition) {
  if (std::isnan(condition)) return -1;
  return condition < 0.0 ? 0 : (condition == 0.0 ? 1 : 2);
}

// Named scalar variable `index` := v, its type with it.
void storeVariable(Workbench& wb, int16_t index, const Scalar& v) {
  writePoolScalar(wb.store.pool, scalarPosition(wb.store.state.baseB, index), v);
  wb.scalars.typeOf(index) = v.type;
}

class Executor {
 public:
  Executor(Analysis& an, int16_t& k)
      : an_(an),
        wb_(an.wb),
        ex_(an.wb.executive),
        st_(an.wb.store.state),
        k_(k),
        words_(an.current.words.data()),
        count_(std::clamp<int16_t>(an.current.wordCount, 0, kMaxInstructionWords)) {}

  int run() {
    if (ex_.wordPointer < 0) return loop_code::InstructionEnded;
    if (ex_.wordPointer == 0) {
      if (const int c = start(); c != 0) return c;
    }
    for (;;) {
      ++ex_.wordPointer;
      if (ex_.wordPointer > count_) return loop_code::InstructionEnded;
      const int16_t w = words_[ex_.wordPointer - 1];
      // Loads and scalar arithmetic are most of every loop: they are taken here directly.
      Outcome o;
      if (w == op::Load)
        o = loadOrScalarOperation();
      else if (w >= op::Add && w <= op::Power && st_.stackDepth >= 2 && !isMatrixCode(stackEntry(st_.stackDepth)) &&
               !isMatrixCode(stackEntry(st_.stackDepth - 1)))
        o = twoScalars(w);
      else if (w == op::Store)
        o = store();
      else if (w == keywordWord(kw::If))
        o = arithmeticIf();
      else
        o = word(w);
      if (o.error != 0) {
        if (o.error != kReported) an_.io.reportExecutionError(o.error, an_.current.firstLine);
        unpinAll(an_);
        return loop_code::InstructionEnded;
      }
      if (o.loopCode != 0) return o.loopCode;
    }
  }

 private:
  // The start of an instruction: an empty stack, the trace and the echo. Non-zero: alt-x at the
  // STEP key wait (loop code Aborted).
  int start() {
    st_.stackDepth = 0;
    pinsPending_ = true;
    if (st_.captureBufferPosition != 0) trace();
    if (ex_.echoChoice == echo_choice::Yes) {
      if (ex_.runMode == run_mode::Step) {
        if (st_.stepFlag != 0 && !an_.io.waitForKey(kStepHelpTopic)) return loop_code::Aborted;
        st_.stepFlag = 1;
      }
      for (int line = an_.current.firstLine; line <= an_.current.lastLine; ++line)
        if (const auto record = an_.spool.readLine(line)) an_.io.echoSourceLine(record->view().substr(0, 79));
    }
    return 0;
  }

  void trace() {
    static const Format kTrace("('EXEEXE: I=',I3,' #I=',I3,' LINES=',2I4/(12I6))");
    std::vector<FormatValue> values{static_cast<int32_t>(k_), static_cast<int32_t>(an_.current.wordCount),
                                    static_cast<int32_t>(an_.current.firstLine),
                                    static_cast<int32_t>(an_.current.lastLine)};
    for (int i = 0; i < count_; ++i) values.emplace_back(static_cast<int32_t>(words_[i]));
    std::vector<std::string> records;
    formatWrite(records, 80, kTrace, values);
    for (const std::string& r : records) an_.io.logLine(r);
  }

  // Every pin is cleared when an instruction starts. Only matrix work reads pins, so the clearing
  // waits for the first matrix the instruction touches and a scalar instruction never pays for it.
  void clearPins() {
    if (!pinsPending_) return;
    unpinAll(an_);
    pinsPending_ = false;
  }

  // The next word of the instruction as an operand word; 0 past its end.
  int16_t operandWord() {
    ++ex_.wordPointer;
    return ex_.wordPointer <= count_ ? words_[ex_.wordPointer - 1] : int16_t{0};
  }
  int16_t stackEntry(int position) const { return ex_.operandStack.at(static_cast<size_t>(position - 1)); }
  OperandDescriptor& slot(size_t s) { return ex_.operands[s]; }
  bool resolveEntry(int position, size_t into, ResolveMode mode) {
    return resolveOperand(an_, stackEntry(position), slot(into), mode);
  }

  Outcome word(int16_t w) {
    switch (wordClass(w)) {
      case word_class::Operator: return operatorWord(wordNumber(w));
      case word_class::Function: return function(wordNumber(w));
      case word_class::Method:
        clearPins();
        return code(loop_code::Method);
      case word_class::Keyword: return keyword(wordNumber(w));
      case word_class::ArgumentCount:
        ex_.argumentCount = argumentCountOf(w);
        return kNext;
      default: return fail(execution_message::Incompatible);
    }
  }

  // --- operators ---

  Outcome operatorWord(int16_t n) {
    switch (n) {
      case op::Load: return load();
      case op::Add:
      case op::Subtract:
      case op::Multiply:
      case op::Divide:
      case op::Power: return twoOperands(n);
      case op::Negate:
      case op::Transpose: return oneOperand(n);
      case op::Store: return store();
      case op::MergePartition: {
        if (st_.stackDepth < 1) return fail(execution_message::Incompatible);
        const int16_t destination = operandWord();
        const int16_t record = operandWord();
        if (!resolveEntry(st_.stackDepth, operand_slot::Top, ResolveMode::Operand))
          return fail(execution_message::Allocation);
        const bool ok = executeMergePartition(an_, destination, record);
        unpinOperands(an_);
        return ok ? kNext : fail(kReported);
      }
      default: return fail(execution_message::Incompatible);
    }
  }

  Outcome load() {
    const int16_t operand = operandWord();
    if (st_.stackDepth >= kOperandStackLimit) return fail(execution_message::StackExceeded);
    if (isMatrixCode(operand)) clearPins();
    ex_.operandStack.at(static_cast<size_t>(st_.stackDepth)) = operand;
    ++st_.stackDepth;
    return kNext;
  }

  // "load a, load b, operator" with two scalars, the commonest run of words in a loop, in one
  // step that leaves the stack, the slots and the word pointer as the three words would; a store
  // of the result into a scalar variable, or an IF on it, that follows is taken in the same step.
  // The words and the state are read before anything is written: words, stack entries and types
  // are all 16-bit, and every write of one would make the others be read again.
  Outcome loadOrScalarOperation() {
    const int16_t at = ex_.wordPointer;  // the first load; words_[at - 1]
    const int16_t depth = st_.stackDepth;
    if (at + 4 > count_ || depth + 2 > kOperandStackLimit) return load();
    const int16_t a = words_[at];
    const int16_t b = words_[at + 2];
    const int16_t op = words_[at + 3];
    if (words_[at + 1] != op::Load || op < op::Add || op > op::Power) return load();
    const int16_t next = at + 5 <= count_ ? words_[at + 4] : int16_t{0};
    const int16_t target = at + 6 <= count_ ? words_[at + 5] : int16_t{0};
    Operand l, r;
    if (!resolveScalar(an_, b, slot(operand_slot::Top), r) || !resolveScalar(an_, a, slot(operand_slot::Below), l))
      return load();
    Scalar out;
    const bool ok = scalarOperation(op, l, r, out);

    // a's entry at `depth` receives the result's code below.
    ex_.operandStack[static_cast<size_t>(depth) + 1] = b;
    const auto p = static_cast<int16_t>(depth + 1);
    putScalarResult(an_, p, out);
    ex_.wordPointer = static_cast<int16_t>(at + 4);
    if (!ok) {
      st_.stackDepth = static_cast<int16_t>(depth + 2);
      return fail(execution_message::Incompatible);
    }
    st_.stackDepth = p;
    if (next == op::Store && target > kScalarBase && target <= kScalarBase + kNamedScalars) {
      ex_.wordPointer = static_cast<int16_t>(at + 6);
      storeResultInto(static_cast<int16_t>(target - kScalarBase), out);
    } else if (next == keywordWord(kw::If) && p == 1 && at + 8 <= count_) {
      // IF reads stack entry 1, which is this result.
      slot(operand_slot::Top) = slot(operand_slot::Result);
      ex_.wordPointer = static_cast<int16_t>(at + 5);
      const int branch = ifBranch(out.asReal());
      if (branch < 0) return fail(execution_message::IfCondition);
      ex_.wordPointer = static_cast<int16_t>(at + 8);
      k_ = words_[at + 5 + branch];
      return code(loop_code::Jump);
    }
    return kNext;
  }

  // The scalar temporary just made (slot 3, holding `value`) stored into variable `index`, as a
  // store resolving it into slot 1 would. The value is written from the register, not read back
  // from the element just written.
  void storeResultInto(int16_t index, const Scalar& value) {
    const int16_t entry = scalarTemporary(st_.stackDepth);
    slot(operand_slot::Top) = {scalarPosition(st_.baseB, entry), operand_kind::Scalar, value.type, entry};
    storeVariable(wb_, index, value);
  }

  Outcome twoOperands(int16_t op) {
    if (st_.stackDepth < 2) return fail(execution_message::Incompatible);
    if (!isMatrixCode(stackEntry(st_.stackDepth)) && !isMatrixCode(stackEntry(st_.stackDepth - 1)))
      return twoScalars(op);
    if (!resolveEntry(st_.stackDepth, operand_slot::Top, ResolveMode::Operand) ||
        !resolveEntry(st_.stackDepth - 1, operand_slot::Below, ResolveMode::Operand))
      return fail(execution_message::Allocation);
    if (op == op::Divide && slot(operand_slot::Top).operandKind == operand_kind::Matrix)
      return fail(execution_message::MatrixDivisor);
    const OperandShape top = operandShape(an_, slot(operand_slot::Top));
    const OperandShape below = operandShape(an_, slot(operand_slot::Below));
    const ResultMode mode = op == op::Multiply ? ResultMode::Product : ResultMode::Pair;
    if (!createResult(an_, mode, static_cast<int16_t>(st_.stackDepth - 1), top, below))
      return fail(execution_message::Allocation);
    const Operand r = operandView(an_, slot(operand_slot::Top), top);
    const Operand l = operandView(an_, slot(operand_slot::Below), below);
    Result out = resultView(an_);
    const bool ok = binaryOperation(op, l, r, out);
    finishResult(an_, out);
    unpinOperands(an_);
    if (!ok) return fail(execution_message::Incompatible);
    --st_.stackDepth;
    return kNext;
  }

  // Both operands scalars: no shapes, no storage, no pins.
  Outcome twoScalars(int16_t op) {
    Operand r, l;
    if (!resolveScalar(an_, stackEntry(st_.stackDepth), slot(operand_slot::Top), r) ||
        !resolveScalar(an_, stackEntry(st_.stackDepth - 1), slot(operand_slot::Below), l))
      return fail(execution_message::Allocation);
    const int16_t p = static_cast<int16_t>(st_.stackDepth - 1);
    Scalar out;
    const bool ok = scalarOperation(op, l, r, out);
    putScalarResult(an_, p, out);
    if (!ok) return fail(execution_message::Incompatible);
    st_.stackDepth = p;
    return kNext;
  }

  Outcome oneOperand(int16_t op) {
    if (st_.stackDepth < 1) return fail(execution_message::Incompatible);
    if (!resolveEntry(st_.stackDepth, operand_slot::Top, ResolveMode::Operand))
      return fail(execution_message::Allocation);
    const OperandShape shape = operandShape(an_, slot(operand_slot::Top));
    if (!createResult(an_, ResultMode::Single, st_.stackDepth, shape, shape))
      return fail(execution_message::Allocation);
    const Operand a = operandView(an_, slot(operand_slot::Top), shape);
    Result out = resultView(an_);
    bool ok = true;
    if (op == op::Negate)
      ok = negateOperand(a, out);
    else
      transpose(a, shape, out);
    finishResult(an_, out);
    unpinOperands(an_);
    return ok ? kNext : fail(execution_message::Incompatible);
  }

  // The result's values are the operand's, as the columns x rows array of the transpose unless
  // the operand is symmetric.
  void transpose(const Operand& a, const OperandShape& shape, Result& out) {
    out.type = a.type;
    if (!a.matrix) {
      out.integer = a.integer;
      out.real = a.real;
      return;
    }
    if (shape.form == matrix_form::Symmetric) {
      std::copy(a.values, a.values + a.size, out.values);
      return;
    }
    const ColumnMajor from(a.values, a.rows, a.cols);
    const ColumnMajor to(out.values, a.cols, a.rows);
    for (int32_t j = 1; j <= a.cols; ++j)
      for (int32_t i = 1; i <= a.rows; ++i) to(j, i) = from(i, j);
    DirectoryRecord& r = wb_.store.directory.record(slot(operand_slot::Result).operandSlot);
    std::swap(r.rows, r.cols);
  }

  // Operator 8: the top of the stack into the destination code that follows.
  Outcome store() {
    const int16_t destination = operandWord();
    if (st_.stackDepth < 1) return fail(execution_message::Incompatible);
    if (destination > kScalarBase && destination < kMatrixBase && !isMatrixCode(stackEntry(st_.stackDepth)))
      return storeScalar(static_cast<int16_t>(destination - kScalarBase));
    if (!resolveEntry(st_.stackDepth, operand_slot::Top, ResolveMode::Operand))
      return fail(execution_message::Allocation);
    const OperandDescriptor source = slot(operand_slot::Top);
    const bool sourceMatrix = source.operandKind == operand_kind::Matrix;
    const int16_t kind = codeKind(destination);
    const int16_t index = codeIndex(destination);
    Outcome o = kNext;
    if (kind == operand_kind::Matrix && index >= 1 && index <= kUserSlots && sourceMatrix) {
      o = storeMatrix(index, source.operandSlot);
    } else {
      o = fail(execution_message::Incompatible);
    }
    unpinOperands(an_);
    return o;
  }

  Outcome storeScalar(int16_t index) {
    Operand v;
    if (!resolveScalar(an_, stackEntry(st_.stackDepth), slot(operand_slot::Top), v))
      return fail(execution_message::Allocation);
    if (index < 1 || index > kNamedScalars) return fail(execution_message::Incompatible);
    storeVariable(wb_, index, v);
    return kNext;
  }

  Outcome storeMatrix(int16_t destination, int16_t source) {
    MatrixDirectory& dir = wb_.store.directory;
    if (source > kUserSlots) {
      // A temporary hands its values over.
      DirectoryRecord& from = dir.record(source);
      DirectoryRecord& to = dir.record(destination);
      copyShape(to, from);
      to.poolIndex = from.poolIndex;
      from.poolIndex = 0;
      if (to.fileState < 0) to.fileState = file_state::FileOutdated;
      // The temporary's nonzero count and form came with its shape: they were counted when its
      // values were made.
      if (to.form == 0) {
        const MatrixStatus s = matrixStatus(wb_.store.pool.ptr(to.poolIndex), to.rows, to.cols);
        to.usedTerms = s.nonzeroCount;
        to.form = s.form;
      }
      return kNext;
    }
    // A user matrix is copied: storage first (the source pinned and its position kept up to
    // date), then the record, so that a full pool can never hand the destination the source's
    // own block. A = A copies from where A's values are.
    int32_t position = 0;
    if (!allocateForOperands(an_, dir.record(source).size, position)) return fail(execution_message::Allocation);
    const int32_t from = slot(operand_slot::Top).operandPoolIndex;
    const DirectoryRecord src = dir.record(source);
    DirectoryRecord& to = dir.record(destination);
    copyShape(to, src);
    to.dateStamp = st_.dateStamp;
    to.timeStamp = st_.timeStamp;
    to.poolIndex = position;
    if (to.fileState < 0) to.fileState = file_state::FileOutdated;
    if (src.size > 0) std::copy_n(wb_.store.pool.ptr(from), src.size, wb_.store.pool.ptr(position));
    return kNext;
  }

  static void copyShape(DirectoryRecord& to, const DirectoryRecord& from) {
    to.rows = from.rows;
    to.cols = from.cols;
    to.dateStamp = from.dateStamp;
    to.timeStamp = from.timeStamp;
    to.size = from.size;
    to.usedTerms = from.usedTerms;
    to.form = from.form;
    to.spare = from.spare;
  }

  // --- functions ---

  Outcome function(int16_t n) {
    if (n == fn::Max || n == fn::Min) return extreme(n == fn::Max);
    if (n == fn::ElementReference) return elementReference();
    if (n < 1 || n > static_cast<int16_t>(kFunctions.size())) return fail(execution_message::Incompatible);
    const bool two = functionEntry(n).arguments == 2;
    if (st_.stackDepth < (two ? 2 : 1)) return fail(execution_message::Incompatible);
    if (!resolveEntry(st_.stackDepth, operand_slot::Top, ResolveMode::Operand) ||
        (two && !resolveEntry(st_.stackDepth - 1, operand_slot::Below, ResolveMode::Operand)))
      return fail(execution_message::Allocation);
    const OperandShape top = operandShape(an_, slot(operand_slot::Top));
    const OperandShape below = two ? operandShape(an_, slot(operand_slot::Below)) : top;
    const int16_t p = static_cast<int16_t>(two ? st_.stackDepth - 1 : st_.stackDepth);
    if (!createResult(an_, two ? ResultMode::Pair : ResultMode::Single, p, top, below))
      return fail(execution_message::Allocation);
    const Operand second = operandView(an_, slot(operand_slot::Top), top);
    Result out = resultView(an_);
    bool ok = false;
    if (two)
      ok = twoArgumentFunction(n, operandView(an_, slot(operand_slot::Below), below), second, out);
    else
      ok = oneArgumentFunction(n, second, out);
    finishResult(an_, out);
    unpinOperands(an_);
    if (!ok) return fail(execution_message::Incompatible);
    st_.stackDepth = p;
    return kNext;
  }

  Outcome extreme(bool maximum) {
    const int n = ex_.argumentCount;
    if (n < 1 || n > st_.stackDepth) return fail(execution_message::Incompatible);
    Extreme acc;
    acc.maximum = maximum;
    for (int position = st_.stackDepth; position > st_.stackDepth - n; --position) {
      if (!resolveEntry(position, operand_slot::Top, ResolveMode::Unpinned)) return fail(execution_message::Allocation);
      const OperandDescriptor& d = slot(operand_slot::Top);
      if (!accumulateExtreme(acc, operandView(an_, d, operandShape(an_, d))))
        return fail(execution_message::Incompatible);
    }
    const int16_t p = static_cast<int16_t>(st_.stackDepth - n + 1);
    Result out;
    out.type = acc.type;
    out.integer = acc.integer;
    out.real = acc.real;
    putScalarResult(an_, p, out);
    st_.stackDepth = p;
    return kNext;
  }

  // One index of an element reference: a constant or scalar, a real one truncated toward zero.
  bool index(int position, int32_t limit, int32_t& out) {
    OperandDescriptor d;
    if (!resolveOperand(an_, stackEntry(position), d, ResolveMode::Unpinned)) return false;
    if (d.operandKind == operand_kind::Matrix) return false;
    const Operand v = operandView(an_, d, {});
    if (v.type == operand_type::Real) {
      // Range in double first: NaN, infinities and huge reals have no integer value.
      const double t = std::trunc(v.real);
      if (!(t >= 1.0 && t <= 32767.0)) return false;
      out = static_cast<int32_t>(t);
    } else {
      out = v.integer;
    }
    return out >= 1 && out <= limit;
  }

  Outcome elementReference() {
    if (st_.stackDepth < 3) return fail(execution_message::Incompatible);
    const int m = st_.stackDepth - 2;
    if (codeKind(stackEntry(m)) != operand_kind::Matrix) return fail(execution_message::MatrixReference);
    OperandDescriptor& d = slot(operand_slot::Below);
    if (!resolveEntry(m, operand_slot::Below, ResolveMode::Unpinned)) return fail(execution_message::Allocation);
    const DirectoryRecord& r = wb_.store.directory.record(d.operandSlot);
    int32_t row = 0, column = 0;
    if (!index(m + 1, r.rows, row) || !index(m + 2, r.cols, column)) return fail(execution_message::MatrixReference);
    Result out;
    out.setReal(ColumnMajor(wb_.store.pool.ptr(d.operandPoolIndex), r.rows, r.cols)(row, column));
    putScalarResult(an_, static_cast<int16_t>(m), out);
    st_.stackDepth = static_cast<int16_t>(m);
    return kNext;
  }

  // --- keywords ---

  Outcome keyword(int16_t n) {
    switch (n) {
      case kw::Display:
      case kw::Edit:
      case kw::Get:
      case kw::Put:
      case kw::EditNew:
      case kw::Write:
      case kw::Print: return moduleKeyword(n);
      case kw::Stop: return code(loop_code::Stop);
      case kw::Goto:
        k_ = operandWord();
        return code(loop_code::Jump);
      case kw::Date: {
        static const Format kDate("('DATE : ',I2.2,'/'I2.2,'/',I4,'%')");
        const ClockReading c = wb_.console.now();
        return showLine(formatLine(kDate, {int32_t{c.month}, int32_t{c.day}, int32_t{c.year}}));
      }
      case kw::Time: {
        static const Format kTime("('TIME : ',I2.2,':'I2.2,':',I2.2,':',I2.2'%')");
        const ClockReading c = wb_.console.now();
        return showLine(
            formatLine(kTime, {int32_t{c.hour}, int32_t{c.minute}, int32_t{c.second}, int32_t{c.hundredths}}));
      }
      case kw::Define: return define();
      case kw::Pause: {
        static const Format kPause("('PAUSE ',I6,'%')");
        const int16_t number = operandWord();
        an_.io.outputLine(untilPercent(formatLine(kPause, {number})));
        return an_.io.waitForKey(0) ? kNext : code(loop_code::Aborted);
      }
      case kw::If: return arithmeticIf();
      case kw::End:
      case kw::Do:
      case kw::Continue: return kNext;
      default: return code(loop_code::Stop);
    }
  }

  Outcome showLine(const std::string& line) {
    an_.io.outputLine(untilPercent(line));
    an_.io.pauseAfterOutput(1);
    return kNext;
  }

  Outcome moduleKeyword(int16_t n) {
    clearPins();
    const int16_t operand = operandWord();
    OperandDescriptor& d = slot(operand_slot::Top);
    if (n == kw::EditNew || n == kw::Get) {
      // A matrix that has no size yet is the module's to fill: no resolving, no "undefined".
      // EDIT of a new matrix that has been given a size since (in a loop) edits it as it is.
      const int16_t s = codeKind(operand) == operand_kind::Matrix ? codeIndex(operand) : int16_t{0};
      if (s < 1 || s > kUserSlots) return fail(execution_message::Allocation);
      if (wb_.store.directory.record(s).size == 0) {
        d = {0, operand_kind::Matrix, operand_type::Real, s};
        an_.io.prepareModuleScreen();
        return code(n == kw::Get ? loop_code::Get : loop_code::EditNew);
      }
      if (n == kw::EditNew) n = kw::Edit;
    }
    if (!resolveOperand(an_, operand, d, ResolveMode::Unpinned)) {
      if (n != kw::Get) return fail(execution_message::Allocation);
      // The file manager replaces the matrix whose values could not be brought in.
      d = {0, operand_kind::Matrix, operand_type::Real, codeIndex(operand)};
      an_.io.prepareModuleScreen();
      return code(loop_code::Get);
    }
    if (n == kw::Print) return print(d);
    if (d.operandKind != operand_kind::Matrix) return fail(execution_message::Incompatible);
    const int loop = keywordEntry(n).loopCode;
    if (loop != loop_code::Write) an_.io.prepareModuleScreen();
    return code(loop);
  }

  Outcome print(const OperandDescriptor& d) {
    if (d.operandKind == operand_kind::Matrix) {
      const MatrixSlot& m = wb_.store.directory.slot(d.operandSlot);
      if (m.record.rows != 0)
        showRowListing(an_.io, ex_.windowLines, nameView(m.name), wb_.store.pool.ptr(d.operandPoolIndex),
                       m.record.rows, m.record.cols);
      return kNext;
    }
    if (d.operandKind != operand_kind::Scalar || d.operandSlot > kNamedScalars)
      return fail(execution_message::Incompatible);
    static const Format kInteger("(A8,' = ',I12,'%')");
    static const Format kReal("(A8,' = ',1PE14.6,'%')");
    const std::string_view name(wb_.scalars.name(d.operandSlot).data(), 8);
    const Operand v = operandView(an_, d, {});
    return showLine(v.type == operand_type::Real ? formatLine(kReal, {name, v.real})
                                                 : formatLine(kInteger, {name, v.integer}));
  }

  Outcome define() {
    clearPins();
    const int16_t target = operandWord();
    const int16_t rows = operandWord();
    const int16_t cols = operandWord();
    const int16_t s = codeIndex(target);
    if (codeKind(target) != operand_kind::Matrix || s < 1 || s > kUserSlots || rows < 0 || cols < 0)
      return fail(execution_message::Allocation);
    const int32_t size = static_cast<int32_t>(rows) * cols;
    // A matrix without values has no file; an old one left behind would give the next start-up
    // the old shape and values back.
    if (size == 0 && !removeMatrixFile(wb_, s)) return fail(execution_message::Allocation);
    int32_t position = 0;
    if (!allocateValues(wb_, size, position)) return fail(execution_message::Allocation);
    DirectoryRecord& r = wb_.store.directory.record(s);
    r.rows = rows;
    r.cols = cols;
    r.poolIndex = position;
    if (r.fileState < 0) r.fileState = static_cast<int16_t>(-r.fileState);
    r.dateStamp = st_.dateStamp;
    r.timeStamp = st_.timeStamp;
    r.size = size;
    r.usedTerms = 0;
    r.form = 0;
    zeroValues(size, wb_.store.pool.ptr(position));
    return kNext;
  }

  Outcome arithmeticIf() {
    if (st_.stackDepth < 1) return fail(execution_message::Incompatible);
    OperandDescriptor& d = slot(operand_slot::Top);
    double value = 0.0;
    if (Operand v; resolveScalar(an_, stackEntry(1), d, v)) {
      value = v.asReal();
    } else {
      if (!resolveEntry(1, operand_slot::Top, ResolveMode::Unpinned)) return fail(execution_message::Allocation);
      const DirectoryRecord& r = wb_.store.directory.record(d.operandSlot);
      if (r.rows != 1 || r.cols != 1) return fail(execution_message::IfCondition);
      value = *wb_.store.pool.ptr(d.operandPoolIndex);
    }
    const int branch = ifBranch(value);
    if (branch < 0) return fail(execution_message::IfCondition);
    const std::array<int16_t, 3> labels{operandWord(), operandWord(), operandWord()};  // read in their order
    k_ = labels[static_cast<size_t>(branch)];
    return code(loop_code::Jump);
  }

  Analysis& an_;
  Workbench& wb_;
  ExecutiveState& ex_;
  StoreState& st_;
  int16_t& k_;
  const int16_t* words_;  // the current instruction's words, word i at i - 1
  int16_t count_;         // its word count, within the instruction's capacity
  bool pinsPending_ = false;  // the instruction started here and has touched no matrix yet
};

// The two statements of a scalar loop, "load a, load b, + - * or /, store into a variable" and
// "load a, load b, + - * or /, IF", taken whole from the instruction's start. Everything is
// read and computed before anything is written, and what is written is what the words leave
// behind when they run one by one: the stack of depth 1 holding the temporary over b, the
// operand slots (a below, the temporary as top and result), the temporary's value and type, the
// variable stored and the word pointer. 0 when the statement is of another kind, needs the
// start's trace or echo, or would end in an error: the word by word path then runs it from its
// start, as if this had not been tried.
int scalarStatement(Analysis& an, int16_t& k) {
  Workbench& wb = an.wb;
  ExecutiveState& ex = wb.executive;
  StoreState& st = wb.store.state;
  if (ex.wordPointer != 0 || st.captureBufferPosition != 0 || ex.echoChoice == echo_choice::Yes) return 0;
  const int16_t* w = an.current.words.data();
  const int16_t count = an.current.wordCount;
  const bool toStore =
      count == 7 && w[5] == op::Store && w[6] > kScalarBase && w[6] <= kScalarBase + kNamedScalars;
  const bool toIf = count == 9 && w[5] == keywordWord(kw::If);
  if (!(toStore || toIf) || w[0] != op::Load || w[2] != op::Load || w[4] < op::Add || w[4] > op::Divide) return 0;
  const int16_t a = w[1];
  const int16_t b = w[3];
  const int16_t operation = w[4];
  const int16_t target = w[6];  // the variable's code, or IF's label for a negative value

  OperandDescriptor left, right;
  Scalar l, r;
  if (!readScalar(an, a, left, l) || !readScalar(an, b, right, r)) return 0;
  Scalar out;
  if (!scalarOperation(operation, l, r, out)) return 0;
  const int branch = toIf ? ifBranch(out.asReal()) : 0;
  if (branch < 0) return 0;
  constexpr int16_t entry = scalarTemporary(1);  // the temporary at stack position 1
  const int32_t temporary = scalarPosition(st.baseB, entry);
  const auto index = static_cast<int16_t>(target - kScalarBase);
  const int32_t stored = toStore ? scalarPosition(st.baseB, index) : temporary;
  const int32_t poolSize = wb.store.pool.size();
  if (temporary < 1 || temporary > poolSize || stored < 1 || stored > poolSize) return 0;

  st.stackDepth = 1;
  ex.operandStack[1] = b;
  putScalarResult(an, 1, out);
  ex.operands[operand_slot::Top] = ex.operands[operand_slot::Result];
  ex.operands[operand_slot::Below] = left;
  if (toStore) {
    storeVariable(wb, index, out);
    ex.wordPointer = 8;  // past the store's operand, as the word loop leaves it
    return loop_code::InstructionEnded;
  }
  ex.wordPointer = 9;  // on IF's last label
  k = w[6 + branch];
  return loop_code::Jump;
}

// Out of line, so that the statements taken whole pay nothing for the word by word path.
[[gnu::noinline]] int runWordByWord(Analysis& an, int16_t& k) { return Executor(an, k).run(); }

}  // namespace

int executeInstruction(Analysis& an, int16_t& k) {
  if (const int c = scalarStatement(an, k); c != 0) return c;
  return runWordByWord(an, k);
}

}  // namespace zv
