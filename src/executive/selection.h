#pragma once
// The selection screen of an Analysis: the run mode, Restart and Echo are chosen, and the work
// files are prepared: the spool file PID.SPL with the command lines (RUN, STEP), the backup
// PID.BAK of the command file (SAVE), the instruction file PID.INS (RUN, STEP), the log VORA.LOG.

#include "executive/analysis.h"
#include "executive/error_log.h"

namespace zv {

inline constexpr int kSelectionHelp = 10;

// True when the user left with alt-x or the work files could not be made (said on row 24):
// nothing is then left open. False: the Analysis is ready for the loop, its files open.
bool executiveSelection(Analysis& an, ExecutiveLog& log);

}  // namespace zv
