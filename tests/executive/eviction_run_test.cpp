// A run whose matrices do not all fit the pool: every statement evicts the result of the one
// before. Between keeps nothing is synced and a statement writes at most one file; the keep
// syncs each working file once.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "analysis_bench.h"
#include "executive/analysis_steps.h"
#include "executive/selection.h"
#include "shell/quit_module.h"
#include "support/probe_files.h"

namespace zv {
namespace {

// The real steps, with what the file layer saw counted statement by statement: DEMAND translates
// each line as it is read, so a translation starts each statement.
class CountedSteps : public AnalysisSteps {
 public:
  CountedSteps(Analysis& an, test::ProbeFiles& probe) : real_(an), probe_(probe) {}
  int16_t translate(int16_t status) override {
    endStatement();
    return real_.translate(status);
  }
  int execute(int16_t& k) override { return real_.execute(k); }
  bool runMethod() override { return real_.runMethod(); }
  bool callModule(Analysis& an, int code) override { return real_.callModule(an, code); }
  void endStatement() {
    filesWritten.push_back(static_cast<int>(probe_.openedToWrite.size()));
    syncs.push_back(probe_.fileSyncs + probe_.directorySyncs);
    probe_.clearCounts();
  }
  std::vector<int> filesWritten;
  std::vector<int> syncs;

 private:
  ExecutiveSteps real_;
  test::ProbeFiles& probe_;
};

TEST(EvictionHeavyRun, NothingIsSyncedAndAStatementWritesAtMostOneFile) {
  test::AnalysisBench b;
  // Three matrices of 1600 values fill the 4825 of the general area: every result evicts. A and
  // B come from their files as last kept; C changes in every statement.
  for (const char* name : {"A", "B", "C"}) {
    std::vector<double> values(1600);
    for (size_t k = 0; k < values.size(); ++k) values[k] = static_cast<double>((k * 7 + name[0]) % 13) - 6.0;
    test::addMatrix(b.t, name, 40, 40, values);
  }
  ASSERT_TRUE(keepProblem(b.t.wb));
  const char* statements[] = {"c = a * b", "c = a + b", "c = b * a", "c = c * a", "c = a - b"};
  std::string keys = " ";
  constexpr int kStatements = 100;
  for (int k = 0; k < kStatements; ++k) keys += std::string(statements[k % 5]) + "<Enter>";
  b.t.console.keys(keys + "<alt-x>");
  ASSERT_FALSE(executiveSelection(b.an, b.log));
  test::ProbeFiles probe;
  b.t.wb.fileLayer = &probe;
  CountedSteps steps(b.an, probe);
  runExecutiveLoop(b.an, steps);
  steps.endStatement();
  // The first entry is what came before the first statement; the last, what came after the last.
  ASSERT_EQ(steps.filesWritten.size(), kStatements + 2u);
  int evictions = 0;
  for (int k = 1; k <= kStatements; ++k) {
    EXPECT_LE(steps.filesWritten[static_cast<size_t>(k)], 1) << "statement " << k;
    EXPECT_EQ(steps.syncs[static_cast<size_t>(k)], 0) << "statement " << k;
    evictions += steps.filesWritten[static_cast<size_t>(k)];
  }
  EXPECT_GE(evictions, kStatements / 2) << "the run is to evict";

  probe.clearCounts();
  ASSERT_TRUE(keepProblem(b.t.wb));
  // C's working file once, whether it was written out during the run or by the keep itself, and
  // the keep file; A and B did not change.
  EXPECT_EQ(probe.syncsOf, (std::map<std::string, int>{{".ABC.RST.keep", 1}, {".C.ABC.work", 1}}));
}

}  // namespace
}  // namespace zv
