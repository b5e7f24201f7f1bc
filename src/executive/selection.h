#pragma once
// The selection screen of an Analysis: the run mode, Restart and Echo are chosen, and the work
// files are prepared: the spool file PID.SPL with the command lines (RUN, STEP), the backup
// PID.BAK of the command file (SAVE), the instruction file PID.INS (RUN, STEP), the log VORA.LOG.

#include <string>

#include "executive/analysis.h"
#include "executive/error_log.h"
#include "workbench/executive_state.h"

namespace zv {

inline constexpr int kSelectionHelp = 10;

enum class Preparation {
  Ready,      // the work files are open and the log is open
  KeysAgain,  // the choices cannot be run as they are (no command file for RUN): choose again
  Failed,     // a work file cannot be made: no Analysis
};

struct PreparationResult {
  Preparation outcome = Preparation::Ready;
  std::string message;  // what went wrong, for row 24 (or standard error); empty when Ready
};

// Whether the problem's command file exists; a flag that says it does while the file is gone
// (deleted behind the program's back) is corrected.
bool commandFileExists(Workbench& wb);

// The choices a run mode forces: DEMAND echoes nothing; RUN and STEP start from scratch; STEP
// echoes.
void adjustChoices(ExecutiveState& ex);

// Prepares the work files for the run mode and choices of ExecutiveState: the spool file with the
// command lines (RUN, STEP), the backup (SAVE), the instruction file (RUN, STEP), the output
// window, the log. On any outcome but Ready nothing is left open and the spool file is gone.
PreparationResult prepareAnalysisFiles(Analysis& an, ExecutiveLog& log, bool commandExists);

// True when the user left with alt-x or the work files could not be made (said on row 24):
// nothing is then left open. False: the Analysis is ready for the loop, its files open.
bool executiveSelection(Analysis& an, ExecutiveLog& log);

}  // namespace zv
