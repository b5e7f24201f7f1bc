// The command language's loop speed: one million iterations of
//     10: I = I + 1     S = S + 0.5     IF (I - N) 10, 20, 20
// "analysis-run": a command file run as the user runs it (the Analysis accepted at RUN, the
// program translated into the instruction file, every instruction fetched from it by the Analysis
// loop and run by the executor); "executor": the same three instructions built by hand and run
// by the executor alone; beside them the same loop in the Octave interpreter (octave-cli) when
// it is installed. After the runs a line gives each one's cost per iteration and the ratio.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

#include "executive/analysis.h"
#include "executive/analysis_steps.h"
#include "executive/executor.h"
#include "executive/instruction_set.h"
#include "executive/pool_scalars.h"
#include "executive/symbol_tables.h"
#include "platform/memory_console.h"
#include "shell/start_up.h"
#include "workbench/workbench.h"

namespace {

constexpr int32_t kIterations = 1000000;

class SilentIo final : public zv::ExecutiveIo {
 public:
  void drawScreen() override {}
  std::optional<zv::TypedLine> readDemandLine() override { return std::nullopt; }
  void reportTranslationError(int, int16_t, int16_t, std::string_view, std::string_view) override {}
  void reportExecutionError(int n, int16_t) override { errors = n; }
  void outputLine(std::string_view) override {}
  void pauseAfterOutput(int) override {}
  bool waitForKey(int) override { return true; }
  void echoSourceLine(std::string_view) override {}
  void prepareModuleScreen() override {}
  void logLine(std::string_view) override {}
  void reportFileFailure(std::string_view) override {}
  int errors = 0;
};

zv::Instruction instruction(std::initializer_list<int16_t> words) {
  zv::Instruction in;
  for (int16_t w : words) in.append(w);
  in.firstLine = in.lastLine = 1;
  return in;
}

// What the loop's fetch of instruction k does: the header and the words into the current one.
void fetch(zv::Instruction& current, const zv::Instruction& stored) {
  current.wordCount = stored.wordCount;
  current.firstLine = stored.firstLine;
  current.lastLine = stored.lastLine;
  std::copy_n(stored.words.begin(), stored.wordCount, current.words.begin());
}

void executorLoop(benchmark::State& state) {
  using namespace zv;
  MemoryConsole console;
  Workbench wb(console, std::filesystem::temp_directory_path());
  SilentIo io;
  Analysis an(wb, io);
  StoreState& st = wb.store.state;
  ValuePool& pool = wb.store.pool;
  st.constantCount = 3;
  writePoolInteger(pool, constantPosition(st.baseC, 1), 1);
  writePoolReal(pool, constantPosition(st.baseC, 2), 0.5);
  writePoolInteger(pool, constantPosition(st.baseC, 3), kIterations);
  an.constants.typeOf(1) = operand_type::Integer;
  an.constants.typeOf(2) = operand_type::Real;
  an.constants.typeOf(3) = operand_type::Integer;
  st.scalarCount = 2;
  wb.scalars.name(1) = makeName("I");
  wb.scalars.name(2) = makeName("S");

  const int16_t i = scalarCode(1), s = scalarCode(2);
  const std::array<Instruction, 3> program{
      instruction({op::Load, i, op::Load, constantCode(1), op::Add, op::Store, i}),
      instruction({op::Load, s, op::Load, constantCode(2), op::Add, op::Store, s}),
      instruction({op::Load, i, op::Load, constantCode(3), op::Subtract, keywordWord(kw::If), 1, 4, 4}),
  };
  for (auto _ : state) {
    writePoolInteger(pool, scalarPosition(st.baseB, 1), 0);
    writePoolReal(pool, scalarPosition(st.baseB, 2), 0.0);
    wb.scalars.typeOf(1) = operand_type::Integer;
    wb.scalars.typeOf(2) = operand_type::Real;
    int16_t k = 1;
    while (k >= 1 && k <= 3) {
      fetch(an.current, program[static_cast<size_t>(k - 1)]);
      wb.executive.wordPointer = 0;
      int16_t next = k;
      const int code = executeInstruction(an, next);
      k = code == loop_code::Jump ? next : static_cast<int16_t>(k + 1);
    }
    benchmark::DoNotOptimize(pool.all().data());
  }
  if (io.errors != 0 || readPoolInteger(pool, scalarPosition(st.baseB, 1)) != kIterations ||
      readPoolReal(pool, scalarPosition(st.baseB, 2)) != 0.5 * kIterations)
    state.SkipWithError("the loop did not compute I = 1000000, S = 500000");
}

// The loop as a program: problem ABC started in a directory of its own with the command file,
// the Analysis accepted at RUN (space) and run to its end by the main menu's Analysis.
void analysisRun(benchmark::State& state) {
  using namespace zv;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("zebvora-loop-bench-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "ABC.CMD") << "      I = 0\n"
                                    "      S = 0.0\n"
                                    "      N = 1000 * 1000\n"
                                    "10:   I = I + 1\n"
                                    "      S = S + 0.5\n"
                                    "      IF(I - N) 10, 20, 20\n"
                                    "20:   CONTINUE\n";
  MemoryConsole console;
  Workbench wb(console, dir);
  console.type("ABC\r");
  startUp(wb);
  for (auto _ : state) {
    console.type(" ");
    analysisModule(wb);
  }
  const int16_t i = findScalar(wb, makeName("I"));
  const int16_t s = findScalar(wb, makeName("S"));
  const StoreState& st = wb.store.state;
  if (i <= 0 || s <= 0 || readPoolInteger(wb.store.pool, scalarPosition(st.baseB, i)) != kIterations ||
      readPoolReal(wb.store.pool, scalarPosition(st.baseB, s)) != 0.5 * kIterations)
    state.SkipWithError("the program did not compute I = 1000000, S = 500000");
  std::filesystem::remove_all(dir);
}

// Octave times its own loop (tic/toc), so its start-up is not counted.
void octaveLoop(benchmark::State& state) {
  const std::string command =
      "octave-cli --norc --quiet --eval '"
      "i = 0; s = 0; t = tic; do i = i + 1; s = s + 0.5; until i >= " +
      std::to_string(kIterations) + "; printf(\"%.9f %d\\n\", toc(t), s == " + std::to_string(kIterations / 2) +
      ");' 2>/dev/null";
  for (auto _ : state) {
    FILE* pipe = popen(command.c_str(), "r");
    double seconds = -1.0;
    int right = 0;
    if (pipe != nullptr) {
      if (std::fscanf(pipe, "%lf %d", &seconds, &right) != 2) seconds = -1.0;
      pclose(pipe);
    }
    if (seconds <= 0.0 || right != 1) {
      state.SkipWithError("octave-cli is not installed or did not run the loop (make bench installs it)");
      return;
    }
    state.SetIterationTime(seconds);
  }
}

class PerIterationReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (!run.error_occurred && run.iterations > 0)
        ns_[run.run_name.function_name] = run.real_accumulated_time / static_cast<double>(run.iterations) * 1e9 / kIterations;
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-44s %14s\n", "loop of 3 statements, 10^6 iterations", "ns/iteration");
    for (const auto& [name, ns] : ns_) std::printf("%-44s %14.1f\n", name.c_str(), ns);
    const auto octave = ns_.find("octave-cli");
    if (octave == ns_.end()) return;
    for (const auto& [name, ns] : ns_)
      if (name != octave->first && ns > 0.0)
        std::printf("%-44s %14.1f\n", ("ratio octave-cli / " + name).c_str(), octave->second / ns);
  }

 private:
  std::map<std::string, double> ns_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("analysis-run", analysisRun)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("executor", executorLoop)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("octave-cli", octaveLoop)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  PerIterationReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
