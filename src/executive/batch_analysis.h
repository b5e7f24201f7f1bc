#pragma once
// A RUN-mode Analysis without a terminal: the command file translated and executed as RUN mode
// does, the output through BatchIo, the keyword modules that need no person done as text
// (DISPLAY as a row listing, or one line for a matrix of zeros; WRITE into the print listing) and
// the run stopped at one that does (EDIT, GET, PUT).

#include <ostream>

#include "executive/analysis_steps.h"
#include "executive/batch_io.h"

namespace zv {

struct Workbench;

// The loop's steps for a batch run: the real controller, executor and method call, and the
// keyword modules done without a screen.
class BatchSteps final : public AnalysisSteps {
 public:
  BatchSteps(Analysis& an, BatchIo& io) : real_(an), io_(io) {}
  int16_t translate(int16_t status) override { return real_.translate(status); }
  int execute(int16_t& k) override { return real_.execute(k); }
  bool runMethod() override;
  bool callModule(Analysis& an, int code) override;

  // A method failed (the run ended there), a WRITE could not write the listing, or the run
  // stopped at a module that needs a person.
  bool failed() const { return failed_; }

 private:
  ExecutiveSteps real_;
  BatchIo& io_;
  bool failed_ = false;
};

enum class BatchOutcome {
  Ran,         // every statement translated and ran
  Failed,      // a translation or execution error, a failed method, a stop at EDIT, GET or PUT,
               // a file of the Analysis that could not be written
  NoCommands,  // the problem has no command file; said on the error stream
};

// Runs the command file of the open problem in RUN mode. The work files are made and removed
// as RUN mode makes and removes them; VORA.LOG is written.
BatchOutcome runBatchAnalysis(Workbench& wb, std::ostream& out, std::ostream& err);

}  // namespace zv
