/*
 * Connects the loop's steps to the executor, the method call and the screen modules, and runs one
 * Analysis from selection to end.
 */
#include "executive/analysis_steps.h"

#include "executive/error_log.h"
#include "executive/executive_screen.h"
#include "executive/executor.h"
#include "executive/method_call.h"
#include "executive/screen_modules.h"
#include "executive/selection.h"
#include "workbench/workbench.h"

namespace zv {

int ExecutiveSteps::execute(int16_t& k) { return executeInstruction(an_, k); }

// Without zv:: the name would find this member, which takes no argument.
bool ExecutiveSteps::runMethod() { return zv::runMethod(an_); }

bool ExecutiveSteps::callModule(Analysis& an, int code) { return runScreenModule(an, code); }

void analysisModule(Workbench& wb) {
  ExecutiveLog log;
  ExecutiveScreen screen(wb, log);
  Analysis an(wb, screen);
  if (executiveSelection(an, log)) return;
  ExecutiveSteps steps(an);
  runExecutiveLoop(an, steps);
}

}  // namespace zv
