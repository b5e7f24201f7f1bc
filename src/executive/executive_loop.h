#pragma once
// The Analysis loop: translation and execution in turn, the modules and methods called for the
// executor, and the end step that every way out of an Analysis passes through.

#include <cstdint>

#include "executive/analysis.h"

namespace zv {

// What the loop drives. The real parts are the controller, the executor and the method call;
// tests drive the loop with doubles that return each code.
class AnalysisSteps {
 public:
  virtual ~AnalysisSteps() = default;
  // ExecutiveController::run.
  virtual int16_t translate(int16_t status) = 0;
  // executeInstruction: a loop code.
  virtual int execute(int16_t& k) = 0;
  // Runs the method of the current method word; false when it failed (methodFailed set).
  virtual bool runMethod() = 0;
  // The module of a keyword instruction (loop codes 4..9: DISPLAY, EDIT, GET, PUT, EDIT of a new
  // matrix, WRITE) on the matrix in the executor's first operand slot. True: the instruction goes
  // on after the keyword's operand; false: the Analysis ends here.
  virtual bool callModule(Analysis& an, int code) = 0;
};

// Runs the Analysis prepared by the selection screen to its end step.
void runExecutiveLoop(Analysis& an, AnalysisSteps& steps);

}  // namespace zv
