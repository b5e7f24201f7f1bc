#pragma once
// The controller of an Analysis: reads statements (typed in DEMAND mode, from the spool file in
// RUN and STEP mode), translates them into instructions and, in RUN and STEP mode, stores them in
// the paging file and resolves the labels.

#include <cstdint>

#include "executive/analysis.h"
#include "executive/source_lines.h"

namespace zv {

class ExecutiveController {
 public:
  explicit ExecutiveController(Analysis& analysis) : an_(analysis) {}

  // status 0 on the first call of an Analysis: the screen is drawn and the tables are set up.
  // Returns 1 with one translated statement in Analysis::current (DEMAND) or with the whole
  // command file translated and stored (RUN, STEP); -1 when the Analysis must end (alt-x in
  // DEMAND; a translation error in RUN or STEP, every one of them reported).
  int16_t run(int16_t status);

  // Translates one statement already read and normalised (exposed for tests and the batch run).
  // False: reported, no instruction.
  bool translateStatement();

 private:
  Analysis& an_;
  StatementText statement_;  // the statement read last
};

}  // namespace zv
