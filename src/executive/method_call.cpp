#include "executive/method_call.h"

#include <algorithm>
#include <string_view>

#include "executive/instruction_set.h"
#include "executive/messages.h"
#include "executive/operand_stack.h"
#include "executive/pool_scalars.h"
#include "numeric/hessenberg.h"
#include "numeric/method_routine.h"
#include "platform/console.h"
#include "store/matrix_directory.h"
#include "store/matrix_file.h"
#include "store/value_pool.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

// A method status other than ok is reported as the execution message of its number.
static_assert(static_cast<int>(MethodStatus::incompatible) == execution_message::Incompatible &&
              static_cast<int>(MethodStatus::scalarExpected) == execution_message::ScalarExpected &&
              static_cast<int>(MethodStatus::noEigenvector) == execution_message::NoEigenvector &&
              static_cast<int>(MethodStatus::singular) == execution_message::Singular &&
              static_cast<int>(MethodStatus::notConverged) == execution_message::NotConverged);

bool isSolver(int16_t method) { return method >= method_number::Solve && method <= method_number::Choleski; }

// What call() ends with when the user stopped the method: no message, the Analysis ends.
constexpr int kStoppedByTheUser = -1;

// Whether the user asks a running method to stop: an alt-x typed ahead or during it (the other
// keys stay queued). A pending hang-up or stop signal raises ConsoleClosed from here, through the
// kernel, which holds nothing that needs unwinding; the operands are on their files by then.
//
// The kernels ask after every column, elimination step, sweep or iteration, some thousands of
// times in a long method. The keyboard is looked at once 3 hundredths of a second have passed on
// the clock since the method began or since the last look. The clock is read ever less often
// while it has not moved on far enough, down to once in 16 questions, so that a method on a
// small matrix costs next to nothing more.
class MethodStopPoll {
 public:
  explicit MethodStopPoll(Console& console) : console_(console), lastLook_(hundredthsOfDay(console.now())) {}

  bool operator()() {
    if (++sinceClock_ < clockEvery_) return false;
    sinceClock_ = 0;
    const int32_t now = hundredthsOfDay(console_.now());
    // A clock that went back (midnight, a clock set) counts as time passed.
    const int32_t passed = now - lastLook_;
    if (passed >= 0 && passed < kHundredthsBetweenLooks) {
      clockEvery_ = std::min(clockEvery_ * 2, kMostQuestionsPerClockReading);
      return false;
    }
    lastLook_ = now;
    clockEvery_ = 1;
    return console_.pollInput() == PollResult::AltX;
  }

 private:
  static constexpr int32_t kHundredthsBetweenLooks = 3;
  static constexpr int kMostQuestionsPerClockReading = 16;

  Console& console_;
  int32_t lastLook_;
  int sinceClock_ = 0;
  int clockEvery_ = 1;
};

// A matrix operand as it was when it was saved to its file: what reading it back needs, even
// when the result has taken its directory slot over since (a temporary at the result's position).
struct SavedOperand {
  MatrixName name{};
  DirectoryRecord record;
};

class MethodCall {
 public:
  MethodCall(Analysis& an, int32_t qrIterationLimit)
      : an_(an), wb_(an.wb), ex_(an.wb.executive), st_(an.wb.store.state), qrIterationLimit_(qrIterationLimit) {}

  bool run() {
    ex_.methodFailed = 0;
    ex_.operands = {};
    // The pins go on every way out, a hang-up during a file message included.
    struct ReleasePins {
      Analysis& an;
      ~ReleasePins() { unpinOperands(an); }
    } release{an_};
    const int error = call();
    if (error == kStoppedByTheUser) {
      // As alt-x between the instructions of a run: the Analysis ends without a message.
      an_.io.requestStop();
      ex_.methodFailed = 1;
      return false;
    }
    if (error != 0) {
      an_.io.reportExecutionError(error, an_.current.firstLine);
      ex_.methodFailed = 1;
    }
    return error == 0;
  }

 private:
  OperandDescriptor& a() { return ex_.operands[operand_slot::Top]; }
  OperandDescriptor& b() { return ex_.operands[operand_slot::Below]; }
  DirectoryRecord& record(const OperandDescriptor& d) { return wb_.store.directory.record(d.operandSlot); }

  // 0, or the error the call ends with.
  int call() {
    const int16_t word = ex_.wordPointer >= 1 && ex_.wordPointer <= an_.current.wordCount
                             ? an_.current.word(ex_.wordPointer)
                             : int16_t{0};
    if (!isMethodWord(word)) return execution_message::Incompatible;
    const int16_t method = wordNumber(word);
    const MethodEntry& entry = methodEntry(method);
    const int16_t depth = st_.stackDepth;
    if (depth < entry.arguments) return execution_message::Incompatible;
    const auto first = static_cast<int16_t>(depth - entry.arguments + 1);

    // The top of the stack is A, except for the solvers, whose top is B (written second).
    const bool solver = isSolver(method);
    if (entry.arguments == 1) {
      if (!resolve(depth, a())) return execution_message::Allocation;
    } else if (solver) {
      if (!resolve(depth, b()) || !resolve(first, a())) return execution_message::Allocation;
    } else {
      if (!resolve(depth, a()) || !resolve(first, b())) return execution_message::Allocation;
    }

    const MethodPlan plan = planMethod(method, shape(a()), entry.arguments == 2 ? shape(b()) : MethodOperandShape{});
    if (plan.status != MethodStatus::ok) return static_cast<int16_t>(plan.status);

    // One matrix as both A and B: the method destroys A, so B needs values of its own. Where
    // the result takes B's values it gets new storage instead (the method copies B into it
    // first); otherwise B is copied after the workspace.
    const bool sameMatrix = solver && a().operandSlot == b().operandSlot;
    const bool sharesOperand =
        plan.storage != ResultStorage::newValues && !(sameMatrix && plan.storage == ResultStorage::sharesB);
    const int32_t n = record(a()).rows;
    const int32_t resultReals = sharesOperand ? 0 : static_cast<int32_t>(plan.resultRows) * plan.resultCols;
    const int32_t copyReals = sameMatrix && plan.storage != ResultStorage::sharesB ? n * record(b()).cols : 0;

    // The result's storage, the workspace and the copy of B in one allocation, while every
    // operand is pinned and counted on the stack: a compaction moves the operands' blocks and
    // corrects the positions the operand slots hold, and nothing moves after it.
    int32_t position = 0;
    const int32_t total = resultReals + plan.workspaceReals + copyReals;
    if (total > 0 && !allocateForOperands(an_, total, position)) return execution_message::Allocation;
    const int32_t resultPosition = !sharesOperand                           ? position
                                   : plan.storage == ResultStorage::sharesA ? a().operandPoolIndex
                                                                            : b().operandPoolIndex;
    const int32_t workspacePosition = position + resultReals;
    int32_t bPosition = solver ? b().operandPoolIndex : 0;
    if (copyReals > 0) {
      bPosition = workspacePosition + plan.workspaceReals;
      std::copy_n(pool(a().operandPoolIndex), copyReals, pool(bPosition));
    }
    st_.stackDepth = first;

    if (!saveOperands()) return execution_message::Allocation;
    // The result in place of the first operand's stack entry.
    placeMatrixResult(an_, first, plan.resultRows, plan.resultCols, resultPosition);

    MethodArguments args;
    args.method = method;
    args.a = matrixArgument(a(), savedA_);
    if (solver) {
      args.b = matrixArgument(b(), savedB_);
      args.b.values = pool(bPosition);
    }
    if (method == method_number::Evec) args.eigenvalue = scalarValue(b());
    args.result = pool(resultPosition);
    args.workspace = plan.workspaceReals > 0 ? pool(workspacePosition) : nullptr;

    MethodStopPoll stopPoll(wb_.console);
    MethodHooks hooks;
    hooks.ratioLine = [this](std::string_view line) { an_.io.outputLine(line); };
    hooks.qrIterationLimit = qrIterationLimit_;
    hooks.stopRequested = [&stopPoll] { return stopPoll(); };
    MethodStatus status = runMethodKernel(args, hooks);
    if (status == MethodStatus::restoreAndRetryGaussElim) {
      // Cholesky gave up part way through A and B: both come back from the files just written,
      // into the same pool positions, for the elimination with pivoting.
      if (!readBack(savedA_, a().operandPoolIndex) || (!sameMatrix && !readBack(savedB_, bPosition))) {
        finishResult();
        return execution_message::Allocation;
      }
      args.method = method_number::GaussElim;
      status = runMethodKernel(args, hooks);
    }
    if (status == MethodStatus::stopped) {
      giveUp(solver && !sameMatrix, bPosition);
      return kStoppedByTheUser;
    }
    finishResult();
    return static_cast<int16_t>(status);
  }

  // The method was stopped part way. Its result is dropped, so that its partial values are never
  // written anywhere; A and B (a user's matrices) come back from the files just written into the
  // pool positions they had, and are in memory again as they were before the call.
  void giveUp(bool restoreB, int32_t bPosition) {
    const OperandDescriptor& result = ex_.operands[operand_slot::Result];
    record(result).poolIndex = 0;
    restore(a(), savedA_, a().operandPoolIndex);
    if (restoreB) restore(b(), savedB_, bPosition);
  }

  void restore(const OperandDescriptor& d, const SavedOperand& s, int32_t position) {
    // A temporary operand ends with the Analysis; its slot may be the result's by now.
    if (d.operandSlot < 1 || d.operandSlot > kUserSlots) return;
    if (readBack(s, position)) record(d).poolIndex = position;
  }

  // Resolves stack entry p into the descriptor. A matrix of order 0 in memory (DEFINE Z, 0, 0) is
  // taken as it is, without values, so that the shape check refuses it; a slot that never had
  // values is not in memory and fails to resolve, as every operand does (error 1).
  bool resolve(int16_t p, OperandDescriptor& out) {
    const int16_t code = ex_.operandStack.at(static_cast<size_t>(p - 1));
    if (isMatrixCode(code)) {
      const int16_t slot = codeIndex(code);
      if (slot >= 1 && slot <= kLastScratchSlot) {
        const DirectoryRecord& r = wb_.store.directory.record(slot);
        if ((r.rows <= 0 || r.cols <= 0) && r.poolIndex != 0) {
          out = {0, operand_kind::Matrix, operand_type::Real, slot};
          return true;
        }
      }
    }
    return resolveOperand(an_, code, out, ResolveMode::Operand);
  }

  MethodOperandShape shape(const OperandDescriptor& d) {
    MethodOperandShape s;
    s.kind = static_cast<OperandKind>(d.operandKind);
    if (d.operandKind == operand_kind::Matrix) {
      const DirectoryRecord& r = record(d);
      s.rows = r.rows;
      s.cols = r.cols;
      s.symmetric = r.form == matrix_form::Symmetric;
    }
    return s;
  }

  double* pool(int32_t position) { return wb_.store.pool.ptr(position); }

  // Writes A and B to their files unless the files are current, then drops them from memory: the
  // method may destroy the pool copies. A write that fails leaves every operand in memory.
  bool saveOperands() {
    const bool twoMatrices = b().operandKind == operand_kind::Matrix && b().operandSlot != a().operandSlot;
    if (!save(a()) || (twoMatrices && !save(b()))) return false;
    savedA_ = saved(a());
    if (b().operandKind == operand_kind::Matrix) savedB_ = saved(b());
    record(a()).poolIndex = 0;
    if (twoMatrices) record(b()).poolIndex = 0;
    return true;
  }

  bool save(const OperandDescriptor& d) {
    MatrixSlot& m = wb_.store.directory.slot(d.operandSlot);
    DirectoryRecord& r = m.record;
    if (r.fileState == file_state::OnFile) return true;
    return writeMatrixFile(wb_, m.name, r, pool(d.operandPoolIndex), r.rows, r.cols);
  }

  SavedOperand saved(const OperandDescriptor& d) {
    const MatrixSlot& m = wb_.store.directory.slot(d.operandSlot);
    return {m.name, m.record};
  }

  // Reads a saved operand's file into the pool at position, the directory untouched. A matrix
  // without a nonzero value has nothing to read: its values are set to 0.
  bool readBack(const SavedOperand& s, int32_t position) {
    DirectoryRecord r = s.record;
    if (r.usedTerms == 0) {
      zeroValues(r.size, pool(position));
      return true;
    }
    return readMatrixFile(wb_, s.name, r, position);
  }

  MethodMatrix matrixArgument(const OperandDescriptor& d, const SavedOperand& s) {
    return {pool(d.operandPoolIndex), s.record.rows, s.record.cols, s.record.form == matrix_form::Symmetric};
  }

  // EVEC's eigenvalue, converted by the scalar variable's type.
  double scalarValue(const OperandDescriptor& d) const {
    Scalar v;
    readPoolScalar(wb_.store.pool, d.operandPoolIndex, d.operandType, v);
    return v.asReal();
  }

  // The result's nonzero count and form, so that it is whole when it is written out and loaded
  // again.
  void finishResult() {
    const OperandDescriptor& d = ex_.operands[operand_slot::Result];
    DirectoryRecord& r = record(d);
    const MatrixStatus s = matrixStatus(pool(d.operandPoolIndex), r.rows, r.cols);
    r.usedTerms = s.nonzeroCount;
    r.form = s.form;
  }

  Analysis& an_;
  Workbench& wb_;
  ExecutiveState& ex_;
  StoreState& st_;
  int32_t qrIterationLimit_;
  SavedOperand savedA_;
  SavedOperand savedB_;
};

}  // namespace

bool runMethod(Analysis& an) { return runMethod(an, kHessenbergIterationLimit); }

bool runMethod(Analysis& an, int32_t qrIterationLimit) { return MethodCall(an, qrIterationLimit).run(); }

}  // namespace zv
