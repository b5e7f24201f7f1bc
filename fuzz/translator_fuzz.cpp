// The command language's translation over arbitrary statement texts: the first byte chooses
// DEMAND (typed lines) or RUN (a command file in the spool file), the rest are the lines. No
// text may crash or hang the translator, leave a table beyond its limit, write into the pool
// outside the constants' area, or store an instruction that names an operand that does not
// exist or jumps outside the instructions stored. A merge or partition accepted in DEMAND form is
// run as well: it may write its destination and nothing else.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "exchange_fuzz_support.h"
#include "executive/executive_controller.h"
#include "executive/executor.h"
#include "executive/instruction_set.h"
#include "platform/memory_console.h"
#include "store/matrix_directory.h"
#include "workbench/workbench.h"

namespace {

using namespace zv;

using fuzz::check;
using fuzz::workDirectory;

// Hands out the typed lines; records nothing but the count of messages.
class FuzzIo : public ExecutiveIo {
 public:
  std::deque<std::string> lines;
  int messages = 0;
  void drawScreen() override {}
  std::optional<TypedLine> readDemandLine() override {
    if (lines.empty()) return std::nullopt;
    // The command line holds 79 characters, as on the Executive screen.
    std::string& typed = lines.front();
    TypedLine line{typed.substr(0, 79), typed.size() > 79};
    lines.pop_front();
    return line;
  }
  void reportTranslationError(int n, int16_t, int16_t, std::string_view, std::string_view) override {
    check(n >= 1 && n <= 27);
    ++messages;
  }
  void reportExecutionError(int, int16_t) override {}
  void outputLine(std::string_view) override {}
  void pauseAfterOutput(int) override {}
  bool waitForKey(int) override { return true; }
  void echoSourceLine(std::string_view) override {}
  void prepareModuleScreen() override {}
  void logLine(std::string_view) override {}
  void reportFileFailure(std::string_view) override {}
};

constexpr double kMarker = -7.25e21;

void checkCode(const Workbench& wb, int16_t code) {
  const StoreState& st = wb.store.state;
  const int16_t k = codeIndex(code);
  switch (codeKind(code)) {
    case operand_kind::Constant: check(k >= 1 && k <= st.constantCount); break;
    case operand_kind::Scalar: check(k >= 1 && k <= st.scalarCount); break;
    case operand_kind::Matrix: check(k >= 1 && k <= st.matrixCount); break;
    default: check(false);
  }
}

// Operands an instruction word takes from the operand stack (argumentCount: the last 400 + n).
int operandsTaken(int16_t word, int argumentCount) {
  if (word >= op::Add && word <= op::Power) return 2;
  if (word == op::Negate || word == op::Transpose || word == op::Store || word == 300 + kw::If) return 1;
  if (word == 100 + fn::ElementReference) return 3;  // the matrix, the row and the column
  if (wordClass(word) == word_class::Function) {
    const FunctionEntry& f = functionEntry(wordNumber(word));
    return f.arguments == kAnyArgumentCount ? argumentCount : f.arguments;
  }
  if (wordClass(word) == word_class::Method) return methodEntry(wordNumber(word)).arguments;
  return 0;
}

// The operand codes after load and store are real operands, no word takes more operands than
// the stack holds, and after RUN's label pass every jump is to an instruction stored.
void checkInstruction(const Analysis& an, const Instruction& ins, bool settled) {
  check(ins.wordCount >= 0 && ins.wordCount <= kMaxInstructionWords);
  int depth = 0;
  int argumentCount = 0;
  for (int i = 1; i <= ins.wordCount; ++i) {
    const int16_t word = ins.word(i);
    const OperandWords after = operandWordsAfter(word);
    check(i + after.count <= ins.wordCount);
    if (word == op::Load || word == op::Store) checkCode(an.wb, ins.word(i + 1));
    if (wordClass(word) == word_class::ArgumentCount) {
      argumentCount = wordNumber(word);
      check(argumentCount >= 1);
    } else if (word == op::Load) {
      ++depth;
    } else if (const int taken = operandsTaken(word, argumentCount)) {
      check(depth >= taken);
      depth -= taken - 1;
      if (word == op::Store) depth = 0;
    }
    if (settled)
      for (int r = i + after.count - after.labels + 1; r <= i + after.count; ++r)
        check(ins.word(r) >= 1 && ins.word(r) <= an.paging.instructionsStored());
    i += after.count;
  }
}

// A merge or partition: load the source, operator 10, the destination and the first spool record
// of its vector data, which lies after the command lines and before the next free record.
bool isMergePartition(const Analysis& an, const Instruction& ins) {
  if (ins.wordCount != 5 || ins.word(3) != op::MergePartition) return false;
  const ExecutiveState& ex = an.wb.executive;
  check(ins.word(1) == op::Load);
  check(codeKind(ins.word(4)) == operand_kind::Matrix);
  check(ins.word(5) > ex.spoolLineCount && ins.word(5) < ex.nextSpoolRecord);
  return true;
}

// Runs the merge or partition and checks that only the destination's values changed; the store
// is put back as it was, so that the tables' checks still hold.
void runMergePartition(Analysis& an) {
  Workbench& wb = an.wb;
  const int16_t destination = codeIndex(an.current.word(4));
  const StoreState state = wb.store.state;
  const MatrixDirectory directory = wb.store.directory;
  const std::vector<double> pool(wb.store.pool.all().begin(), wb.store.pool.all().end());
  wb.executive.wordPointer = 0;
  int16_t k = 1;
  executeInstruction(an, k);
  const DirectoryRecord& r = wb.store.directory.record(destination);
  check(r.rows >= 0 && r.cols >= 0 && r.size == int32_t{r.rows} * r.cols);
  for (int32_t p = 1; p <= wb.store.pool.size(); ++p) {
    const bool inDestination = r.poolIndex != 0 && p >= r.poolIndex && p < r.poolIndex + r.size;
    const auto at = static_cast<size_t>(p - 1);
    if (!inDestination) check(wb.store.pool.all()[at] == pool[at]);
  }
  for (int16_t s = 1; s <= wb.store.state.matrixCount; ++s)
    if (s != destination) check(wb.store.directory.record(s).poolIndex == directory.record(s).poolIndex);
  wb.store.state = state;
  wb.store.directory = directory;
  std::copy(pool.begin(), pool.end(), wb.store.pool.all().begin());
}

void checkTables(const Analysis& an) {
  const Workbench& wb = an.wb;
  const StoreState& st = wb.store.state;
  check(st.constantCount >= 0 && st.constantCount <= kConstantLimit);
  check(st.scalarCount >= 1 && st.scalarCount <= kNamedScalars);
  check(st.matrixCount >= 2 && st.matrixCount <= kUserSlots);
  check(an.labels.count >= 0 && an.labels.count <= kLabelLimit);
  for (int32_t p = 1; p <= wb.store.pool.size(); ++p) {
    const bool constant = p > st.baseC && p <= st.baseC + kConstantLimit;
    const bool matrix = p <= 4;  // the two 1 x 2 matrices
    if (!constant && !matrix) check(wb.store.pool.all()[static_cast<size_t>(p - 1)] == kMarker);
  }
  // A created name is a letter followed by letters and digits.
  for (int16_t s = 3; s <= st.matrixCount; ++s) {
    const MatrixName& n = wb.store.directory.slot(s).name;
    check(n[0] >= 'A' && n[0] <= 'Z');
  }
}

std::vector<std::string> splitLines(const uint8_t* data, size_t size) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      lines.emplace_back();
    } else {
      lines.back().push_back(static_cast<char>(data[i]));
    }
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool demand = (data[0] & 1) == 0;
  std::vector<std::string> lines = splitLines(data + 1, size - 1);
  if (lines.size() > 400) lines.resize(400);

  MemoryConsole console;
  Workbench wb{console, workDirectory()};
  wb.problem.problemId = {'F', 'Z', 'Z'};
  std::ranges::fill(wb.store.pool.all(), kMarker);
  for (const char* name : {"A", "B"}) {
    int16_t slot = 0;
    check(prepareNewMatrix(wb, makeName(name), 1, 2, slot) == CreateResult::Ok);
    commitNewMatrix(wb, slot);
  }
  wb.scalars.name(1) = makeName("S");
  wb.store.state.scalarCount = 1;

  FuzzIo io;
  Analysis an{wb, io};
  ExecutiveController controller{an};
  if (demand) {
    wb.executive.runMode = run_mode::Demand;
    for (std::string& line : lines)
      for (char& c : line)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    io.lines.assign(lines.begin(), lines.end());
    int16_t status = 0;
    check(static_cast<bool>(an.spool.create(workDirectory() / "FZZ.SPL")));
    while (controller.run(status) == 1) {
      status = 1;
      checkInstruction(an, an.current, false);
      checkTables(an);
      if (isMergePartition(an, an.current)) {
        runMergePartition(an);
        checkTables(an);
      }
    }
    checkTables(an);
    check(static_cast<bool>(an.spool.close()));
  } else {
    wb.executive.runMode = run_mode::Run;
    check(static_cast<bool>(an.spool.create(workDirectory() / "FZZ.SPL")));
    for (size_t i = 0; i < lines.size(); ++i)
      check(static_cast<bool>(an.spool.writeLine(static_cast<int64_t>(i + 1), lines[i])));
    wb.executive.spoolLineCount = static_cast<int16_t>(lines.size());
    check(static_cast<bool>(an.paging.create(workDirectory() / "FZZ.INS")));
    check(an.paging.storeInstruction(0, an.current, io, 0));
    const int16_t status = controller.run(0);
    check(status == 1 || io.messages > 0);
    checkTables(an);
    if (status == 1) {
      for (int16_t k = 1; k <= an.paging.instructionsStored(); ++k) {
        Instruction ins;
        check(an.paging.fetchInstruction(k, ins, io));
        checkInstruction(an, ins, true);
      }
    }
    check(static_cast<bool>(an.paging.close()));
    check(static_cast<bool>(an.spool.close()));
  }
  return 0;
}
