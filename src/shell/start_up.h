#pragma once
// Opening a problem: defaults, the welcome screen and the problem identification, the problem's
// lock, and the directory built from the working directory's files and the restart file. The
// parts without a screen serve the batch run too.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/work_directory.h"

namespace zv {

struct Workbench;

// The interactive start-up: asks for the PID until one can be used and is not open in another
// program, then opens the problem, showing its notes.
void startUp(Workbench& wb);

// The settings, the store and the help file as they are before a problem is chosen.
void setStartUpDefaults(Workbench& wb);

// Why `typed` (a PID as typed, upper case, blank padded or not) cannot name a problem, without
// the "re-enter"; nullopt when it can.
std::optional<std::string> problemIdRefusal(std::string_view typed);

// A note of the start-up (a dropped restart record, a file that cannot be used): shown on the
// screen, or written to standard error by a batch run.
struct StartUpNote {
  std::string text;
  bool beep = true;
};

enum class LockOutcome {
  Held,      // the problem is this program's
  Busy,      // another program has it open: `message` says so
  Refused,   // the lock cannot be taken (too many open files, ...): the problem is not opened,
             // and `message` says why
  Unlocked,  // the file system has no lock to offer (no locks, a read-only directory): the
             // problem opens without the lock, and `message` is the note that says so
};

// Takes the lock of the problem wb.problem names (its file PID.LCK, which exists while the lock
// is held).
LockOutcome lockProblem(Workbench& wb, std::string& message);

// The working directory's files as the start-up reads them: every regular file's name, and
// those of the form BASE.EXT.
struct ProblemListing {
  std::vector<std::string> names;
  std::vector<ListedFile> files;
};
// Reads the working directory once the lock is held, after finishing or undoing a keep that was
// interrupted. nullopt, and why in `message`, when it cannot be read or the interrupted keep
// cannot be put in order: the problem cannot be opened then.
std::optional<ProblemListing> listProblemFiles(Workbench& wb, std::string& message);

// How a start goes on when it cannot give the problem the pool size it wants.
enum class PoolFallback {
  DefaultSize,  // the full-screen program: the problem opens with 5000 values, and a note says so
  Refuse,       // a shell mode: the problem is not opened
};

// The start-up's pool step, once the lock is held and before anything is laid out in the pool:
// a fresh pool of the size the command line asks for, else of the size PID.RST remembers, else
// of 5000 values, and the size the next keep writes (wb.problem.poolSize). A size this machine
// cannot give: with DefaultSize a pool of 5000 and notes, the wanted size still kept; with Refuse
// false, and why in `refusal`. A trailing record of PID.RST that is not a pool size is ignored
// with a note.
bool openPool(Workbench& wb, PoolFallback fallback, std::vector<StartUpNote>& notes, std::string& refusal);

// Builds the directory of the problem wb.problem names from the listing and the restart file,
// once the lock is held; what the user should know is added to `notes`.
void loadProblem(Workbench& wb, const ProblemListing& listing, std::vector<StartUpNote>& notes);

}  // namespace zv
