#pragma once
// The Analysis as the main menu runs it: the selection screen, then the loop over the real
// controller, executor and method call.

#include <cstdint>

#include "executive/executive_controller.h"
#include "executive/executive_loop.h"

namespace zv {

struct Workbench;

// The steps of a real Analysis: translation by the controller, execution by the executor.
class ExecutiveSteps final : public AnalysisSteps {
 public:
  explicit ExecutiveSteps(Analysis& an) : an_(an), controller_(an) {}
  int16_t translate(int16_t status) override { return controller_.run(status); }
  int execute(int16_t& k) override;
  // The method call: operands, the numerical method, its result and its reports.
  bool runMethod() override;
  // The interactive modules, on text page 0; the Executive's page shows again afterwards.
  bool callModule(Analysis& an, int code) override;

 private:
  Analysis& an_;
  ExecutiveController controller_;
};

// The main menu's Analysis: selection, and the loop unless the selection was left with alt-x.
void analysisModule(Workbench& wb);

}  // namespace zv
