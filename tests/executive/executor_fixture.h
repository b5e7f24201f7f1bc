#pragma once
// A started problem with an Analysis over a recording double, and a small postfix notation for
// building instructions by hand: "A 2 + R =" loads A and the integer constant 2, adds, and
// stores into R.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "executive/analysis.h"
#include "executive/recording_io.h"
#include "support/store_fixtures.h"
#include "support/test_bench.h"
#include "workbench/workbench.h"

namespace zv::test {

class ExecutorFixture : public ::testing::Test {
 protected:
  ExecutorFixture() { startProblem(t); }

  TestBench t;
  RecordingIo io;
  Analysis an{t.wb, io};

  // Constants: the next constant with this value and type.
  int16_t integerConstant(int32_t v);
  int16_t realConstant(double v);
  // The code of the named scalar variable, created when new (never stored).
  int16_t scalar(const std::string& name);
  // A user matrix with these values (column by column); its code.
  int16_t matrix(const std::string& name, int16_t rows, int16_t cols, const std::vector<double>& values);
  // A user matrix slot without values yet (as the translator makes for a new name).
  int16_t newMatrix(const std::string& name);
  int16_t slotOf(int16_t code) const { return static_cast<int16_t>(code % 1000); }
  DirectoryRecord& record(int16_t code) { return t.wb.store.directory.record(slotOf(code)); }
  std::vector<double> values(int16_t code);

  // Words from the postfix notation: integer and real literals become constants; names are the
  // matrices and scalars made so far (an unknown name becomes a scalar variable); + - * / ^,
  // NEG and ' the operators; function names with MAX:n and MIN:n; "=" stores the top into the
  // name after it; any other token that is a number in brackets, [315], is a word as it stands.
  std::vector<int16_t> words(const std::string& postfix);
  // Runs one instruction from its start. k is the instruction number (and the jump target).
  int run(const std::vector<int16_t>& w, int16_t& k);
  int run(const std::string& postfix) {
    int16_t k = 1;
    return run(words(postfix), k);
  }

  struct Value {
    int16_t type = 0;
    int32_t integer = 0;
    double real = 0.0;
  };
  Value scalarValue(const std::string& name);

  std::map<std::string, int16_t> codes_;
};

}  // namespace zv::test
