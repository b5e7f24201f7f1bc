#pragma once
// zebvora --run PID: the problem's command file run as RUN mode runs it, without a terminal, and
// the problem then kept as Quit keeps it.

#include <ostream>
#include <string_view>

#include "platform/descriptor_stream.h"

namespace zv {

struct Workbench;

// Exit statuses of a batch run.
namespace batch_status {
inline constexpr int Ran = 0;     // every statement translated and ran
inline constexpr int Failed = 1;  // a statement did not translate or run, a method failed, a
                                  // module needing a person stopped the run, a file could not
                                  // be read or written, the problem could not be locked
inline constexpr int Usage = 2;   // a PID that cannot be used, no command file, the problem open
                                  // in another program, a pool size this machine cannot give
inline constexpr int SignalBase = 128;  // + the signal: stopped, the problem kept
}  // namespace batch_status

// Runs problem `pid` of the Workbench's directory (case does not matter) over a console that
// needs no terminal; output lines go to `out`, errors and messages to `err`. Returns the exit
// status.
int runBatch(Workbench& wb, std::string_view pid, std::ostream& out, std::ostream& err);

// The end of a run without a terminal, given the status of runBatch: what was written to the
// standard output and error must have arrived. A reader that went away (EPIPE) is what SIGPIPE
// says: 128 + 13 and no message. Any other failure is status 1 (a signal's status stays) and a
// message on the error stream.
int endShellRun(int status, DescriptorStream& out, DescriptorStream& err);

}  // namespace zv
