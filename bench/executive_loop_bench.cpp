// The command language's loop speed: one million iterations of
//     1: I = I + 1     2: S = S + 0.5     3: IF (I - 1000000) 1, 4, 4
// through the real executor (instructions built by hand, the jump taken as the Analysis loop
// takes it), beside the same loop in the Octave interpreter (octave-cli) when it is installed.
// After the runs a line gives each one's cost per iteration and the ratio.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "executive/analysis.h"
#include "executive/executor.h"
#include "executive/instruction_set.h"
#include "executive/pool_scalars.h"
#include "platform/memory_console.h"
#include "workbench/workbench.h"

namespace {

constexpr int32_t kIterations = 1000000;

class SilentIo final : public zv::ExecutiveIo {
 public:
  void drawScreen() override {}
  std::optional<std::string> readDemandLine() override { return std::nullopt; }
  void reportTranslationError(int, int16_t, int16_t, std::string_view, std::string_view) override {}
  void reportExecutionError(int n, int16_t) override { errors = n; }
  void outputLine(std::string_view) override {}
  void pauseAfterOutput(int) override {}
  bool waitForKey(int) override { return true; }
  void echoSourceLine(std::string_view) override {}
  void prepareModuleScreen() override {}
  void logLine(std::string_view) override {}
  int errors = 0;
};

zv::Instruction instruction(std::initializer_list<int16_t> words) {
  zv::Instruction in;
  for (int16_t w : words) in.append(w);
  in.firstLine = in.lastLine = 1;
  return in;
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
      instruction({op::Load, i, op::Load, constantCode(3), op::Subtract, 300 + kw::If, 1, 4, 4}),
  };
  for (auto _ : state) {
    writePoolInteger(pool, scalarPosition(st.baseB, 1), 0);
    writePoolReal(pool, scalarPosition(st.baseB, 2), 0.0);
    wb.scalars.typeOf(1) = operand_type::Integer;
    wb.scalars.typeOf(2) = operand_type::Real;
    int16_t k = 1;
    while (k >= 1 && k <= 3) {
      an.current = program[static_cast<size_t>(k - 1)];
      wb.executive.wordPointer = 0;
      int16_t next = k;
      const int code = executeInstruction(an, next);
      k = code == loop_code::Jump ? next : static_cast<int16_t>(k + 1);
    }
    benchmark::DoNotOptimize(pool.values.data());
  }
  if (io.errors != 0 || readPoolInteger(pool, scalarPosition(st.baseB, 1)) != kIterations ||
      readPoolReal(pool, scalarPosition(st.baseB, 2)) != 0.5 * kIterations)
    state.SkipWithError("the loop did not compute I = 1000000, S = 500000");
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
    double executor = 0.0, octave = 0.0;
    for (const auto& [name, ns] : ns_) (name.find("octave") != std::string::npos ? octave : executor) = ns;
    if (executor > 0.0 && octave > 0.0) std::printf("%-44s %14.1f\n", "ratio octave-cli / executor", octave / executor);
  }

 private:
  std::map<std::string, double> ns_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("executor", executorLoop)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("octave-cli", octaveLoop)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  PerIterationReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
