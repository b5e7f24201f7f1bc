#include "shell/start_up.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <new>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/work_directory.h"
#include "screen/help_topic.h"
#include "screen/text_tools.h"
#include "store/capture_file.h"
#include "store/keep_journal.h"
#include "store/matrix_file.h"
#include "store/pool_size.h"
#include "store/restart_file.h"
#include "store/store_services.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

// Extensions of the files the program names after a problem or keeps for itself.
constexpr std::array<std::string_view, 10> kReservedProblemIds = {"RST", "CMD", "BAK", "OUT", "SPL",
                                                                  "INS", "LOG", "HLP", "KKK", "LCK"};

bool isReservedProblemId(std::string_view pid) {
  return std::find(kReservedProblemIds.begin(), kReservedProblemIds.end(), pid) != kReservedProblemIds.end();
}

constexpr int kFirstNoteRow = 5;

void showWelcome(Screen& s) {
  const int fg = s.letter();
  const int bg = s.background();
  s.clearScreen(fg, bg);
  s.showText(0, 0, 0, fg, bg, "Welcome to ZEB/vora%");
  s.showText(0, 2, 0, fg, bg, "alt-h can be used to obtain help%");
  s.showText(0, 3, 0, fg, bg, "alt-x aborts an operation%");
  s.showText(0, 4, 0, bg, fg, "The Space Bar selects option%");
  s.showText(0, 12, 0, fg, bg, "(Help is Available)%");
}

void refuse(Screen& s, std::string_view message) {
  s.showText(0, 14, 0, s.background(), s.letter(), message);
  s.waitFor(2);
}

// Asks for the problem identification until an acceptable one is typed; returns the key that
// ended the field.
int16_t askProblemId(Workbench& wb) {
  Screen& s = wb.screen;
  for (;;) {
    showWelcome(s);
    const FieldResult f = s.promptField(field::Text, 10, 0, "Please enter the Problem Identification (1-3 char.) : %",
                                        ' ', s.letter(), s.background(), help_topic::ProblemId);
    const int used = f.aborted ? 0 : std::min<int>(f.intValue, 3);
    const std::string_view typed = s.inputLine.first(used);
    if (f.aborted || f.intValue == 0 || trimRight(typed).empty()) {
      refuse(s, "Null PID is not allowed, re-enter%");
      continue;
    }
    if (const std::optional<std::string> refusal = problemIdRefusal(typed)) {
      refuse(s, *refusal + ", re-enter%");
      continue;
    }
    wb.problem.problemId.fill(' ');
    std::copy(typed.begin(), typed.end(), wb.problem.problemId.begin());
    return f.endKey;
  }
}

// The notes of the start-up (dropped restart records, files that cannot be used), collected for
// the screen or the batch run's error stream.
class StartUpNotes {
 public:
  explicit StartUpNotes(std::vector<StartUpNote>& list) : list_(list) {}
  void add(const std::string& text, bool withBeep) { list_.push_back({text, withBeep}); }

 private:
  std::vector<StartUpNote>& list_;
};

// The notes one per row from row 5 down (the last row takes every further note), then time to
// read them.
void showNotes(Screen& s, const std::vector<StartUpNote>& notes) {
  int row = kFirstNoteRow;
  for (const StartUpNote& note : notes) {
    if (note.beep) s.beep();
    s.showText(0, row, 0, s.letter(), s.background(), note.text + "%");
    row = std::min(row + 1, 24);
  }
  if (!notes.empty()) s.waitFor(5);
}

}  // namespace

void setStartUpDefaults(Workbench& wb) {
  wb.config = ConfigSettings{};
  wb.problem = ProblemState{};
  wb.store.state = StoreState{};
  stampNow(wb, 3);
  wb.screen.captureOn = false;
  wb.store.state.startupVideoMode = static_cast<int16_t>(wb.screen.getVideoMode().mode);
  std::vector<std::filesystem::path> helpPlaces{wb.workDir};
  helpPlaces.insert(helpPlaces.end(), wb.dataDirectories.begin(), wb.dataDirectories.end());
  wb.help.open(helpPlaces);
}

namespace {

void reserveCommandAreas(StoreState& st) {
  st.baseA = st.capacity - 25;
  st.baseB = st.capacity - 125;
  st.baseC = st.capacity - 175;
  st.capacity -= 175;
}

void resetSlots(Workbench& wb) {
  MatrixDirectory& dir = wb.store.directory;
  for (int s = 1; s <= kLastScratchSlot; ++s) {
    dir.slot(s) = MatrixSlot{};
    dir.record(s).fileState = file_state::Unverified;
  }
  for (int s = kFirstScratchSlot; s <= kLastScratchSlot; ++s) {
    dir.slot(s).name = scratchName(s);
    dir.record(s).fileState = file_state::MemoryOnly;
  }
  wb.problem.fileFlags.fill('N');
}

// A durable write of this problem that a killed run left unfinished: the hidden temporary file
// beside one of its matrix files or its own files. The previous good copy, if any, is the target
// itself, so the temporary is worth nothing.
bool isLeftoverOfProblem(Workbench& wb, std::string_view fileName) {
  const std::string target = durableTemporaryTarget(fileName);
  const size_t dot = target.rfind('.');
  if (target.empty() || dot == std::string::npos) return false;
  for (const ProblemFileEntry& own : kProblemFiles)
    if (problemFileName(wb.problem, own.file) == target) return true;
  const std::string_view base = std::string_view(target).substr(0, dot);
  return !base.empty() && base.size() <= 8 && matrixFileName(wb, makeName(base)) == target;
}

void removeLeftoverWrites(Workbench& wb, const std::vector<std::string>& names) {
  for (const std::string& name : names)
    if (isLeftoverOfProblem(wb, name)) removeFile(wb.workDir, name);
}

// Fills user slots from the files of the working directory: NAME.PID files are the problem's
// matrices, PID.RST/CMD/BAK/OUT set the file flags.
void readListing(Workbench& wb, const std::vector<ListedFile>& files, StartUpNotes& notes) {
  const std::string pid(wb.problem.pid());
  StoreState& st = wb.store.state;
  int leftOut = 0;
  for (const ListedFile& f : files) {
    if (padTo(f.extension, 3) == pid) {
      if (!isNameText(f.base)) continue;  // no name of this program; left alone
      if (st.matrixCount == kUserSlots) {
        ++leftOut;
        continue;
      }
      ++st.matrixCount;
      wb.store.directory.slot(st.matrixCount).name = makeName(f.base);
    } else if (padTo(f.base, 8).substr(0, 3) == pid) {
      for (const ProblemFileEntry& own : kProblemFiles) {
        // The lock file is this program's own, taken before the listing.
        if (own.file != ProblemFile::Lock && padTo(f.extension, 3) == own.extension) {
          wb.problem.fileFlag(own.file) = 'Y';
          break;
        }
      }
    }
  }
  if (leftOut > 0)
    notes.add(std::to_string(leftOut) + " more matrix files of problem " + std::string(trimRight(pid)) +
                  " are left out: a problem holds 100 matrices",
              true);
}

// The matrix file is the truth about a matrix's shape: a restart record that disagrees with its
// file's header (written by an older run, or by a run killed between the two files) takes the
// header's shape and counts. A file whose header cannot be read is left to the loading to report.
void takeShapeFromFile(Workbench& wb, int16_t slot, StartUpNotes& notes) {
  MatrixSlot& m = wb.store.directory.slot(slot);
  const std::string fileName = matrixFileName(wb, m.name);
  MatrixName stored{};
  DirectoryRecord header = m.record;
  if (readMatrixFileHeader(wb.workDir / fileName, stored, header) != HeaderCheck::Ok || stored != m.name) return;
  if (header.rows == m.record.rows && header.cols == m.record.cols) return;
  notes.add("Restart record of matrix " + std::string(shortName(m.name)) + " disagrees with " + fileName +
                "; the file's " + std::to_string(header.rows) + " x " + std::to_string(header.cols) + " is used",
            false);
  DirectoryRecord& r = m.record;
  r.rows = header.rows;
  r.cols = header.cols;
  r.size = header.size;
  r.usedTerms = header.usedTerms;
  r.form = header.form;
}

void applyRestartFile(Workbench& wb, StartUpNotes& notes) {
  const RestartContents c = readRestartFile(wb);
  if (c.damaged)
    notes.add("Restart file " + problemFileName(wb.problem, ProblemFile::Restart).value_or("") +
                  " is damaged; only its readable part is used",
              true);
  if (c.settingsRead) {
    wb.config.letterColour = c.letterColour;
    wb.config.backgroundColour = c.backgroundColour;
    wb.config.linesPerPage = c.linesPerPage;
    wb.config.columnsPerPage = c.columnsPerPage;
    wb.problem.formFeedChar = c.formFeedChar;
  }
  for (const RestartRecord& r : c.records) {
    const int16_t slot = findMatrix(wb.store.directory, wb.store.state.matrixCount, r.name);
    if (slot != 0) {
      wb.store.directory.record(slot) = r.record;
      takeShapeFromFile(wb, slot, notes);
    } else {
      notes.add("Matrix " + std::string(nameView(r.name)) + " No longer in Directory, will be dropped", true);
    }
  }
}

// Checks every listed matrix that no restart record described against its file, and packs the
// kept slots to the front.
void verifySlots(Workbench& wb, StartUpNotes& notes) {
  StoreState& st = wb.store.state;
  MatrixDirectory& dir = wb.store.directory;
  int16_t kept = 0;
  for (int s = 1; s <= st.matrixCount; ++s) {
    MatrixSlot& m = dir.slot(s);
    bool keep = true;
    if (m.record.fileState == file_state::Unverified && isScratchName(nameView(m.name))) {
      // A scratch matrix's file left behind by an earlier run, perhaps cut short where that run
      // was killed while writing it in place: its name says what it is, whatever is in it.
      removeFile(wb.workDir, matrixFileName(wb, m.name));
      keep = false;
    } else if (m.record.fileState == file_state::Unverified) {
      const std::string fileName = matrixFileName(wb, m.name);
      MatrixName stored{};
      std::string why;
      const HeaderCheck check = readMatrixFileHeader(wb.workDir / fileName, stored, m.record, &why);
      if (check == HeaderCheck::Unreadable) {
        notes.add("File " + fileName + " cannot be read (" + why + "); it is left out", true);
        keep = false;
      } else if (check == HeaderCheck::DamagedName) {
        notes.add("File " + fileName + " cannot be read as a matrix; it is left out", true);
        keep = false;
      } else if (stored != m.name) {
        keep = false;  // another matrix's file under this name: left alone
      } else if (check == HeaderCheck::DamagedHeader) {
        notes.add("File " + fileName + " is damaged; matrix " + std::string(shortName(m.name)) + " is left out", true);
        keep = false;
      }
    }
    if (!keep) continue;
    ++kept;
    if (kept != s) dir.slot(kept) = m;
    DirectoryRecord& r = dir.record(kept);
    r.poolIndex = 0;
    r.fileState = file_state::OnFile;
    r.pinned = 0;  // pins of a run that ended without its quit step mean nothing now
  }
  st.matrixCount = kept;
  for (int s = kept + 1; s <= kUserSlots; ++s) dir.slot(s) = MatrixSlot{};
}

// A fresh pool of `size` values; why not, when the machine has not the memory for it (after a
// failed allocation the pool has no size and must be made again).
std::optional<std::string> makePool(Workbench& wb, int32_t size) {
  if (std::optional<std::string> why = poolMemoryShortfall(size, wb.machineMemory)) return why;
  try {
    wb.store.pool.reset(size);
  } catch (const std::bad_alloc&) {
    return "a pool of " + std::to_string(size) + " values cannot be allocated: out of memory";
  }
  return std::nullopt;
}

}  // namespace

bool openPool(Workbench& wb, PoolFallback fallback, std::vector<StartUpNote>& notes, std::string& refusal) {
  const std::string pid(trimRight(wb.problem.pid()));
  const RestartPoolRecord remembered = readRestartPoolRecord(wb);
  if (remembered.kind == RestartPoolRecord::Kind::Foreign)
    notes.push_back({"Restart file " + problemFileName(wb.problem, ProblemFile::Restart).value_or("") +
                         " ends in a record that is not a pool size; it is ignored",
                     true});
  const bool fromRestart = !wb.poolSizeAsked && remembered.kind == RestartPoolRecord::Kind::Size;
  const int32_t wanted = wb.poolSizeAsked.value_or(fromRestart ? remembered.size : kDefaultPoolSize);
  if (const std::optional<std::string> why = makePool(wb, wanted)) {
    if (fallback == PoolFallback::Refuse) {
      refusal = fromRestart ? "problem " + pid + " keeps a pool of " + std::to_string(wanted) + " values, but " + *why +
                                  " (--pool chooses another size)"
                            : *why;
      return false;
    }
    wb.store.pool.reset(kDefaultPoolSize);
    std::string note = *why;
    note[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(note[0])));
    notes.push_back({note, true});
    notes.push_back({"Problem " + pid + " opens with a pool of " + std::to_string(kDefaultPoolSize) +
                         " values; its size of " + std::to_string(wanted) + " is kept",
                     false});
  }
  wb.problem.poolSize = wanted;
  wb.store.state.capacity = wb.store.pool.size();
  return true;
}

std::optional<std::string> problemIdRefusal(std::string_view typed) {
  // The PID becomes the extension of every file of the problem.
  if (typed.empty() || !isNameText(trimRight(typed)) || typed.front() == ' ')
    return "PID may not hold blanks, dots, slashes, percent signs or controls";
  // Problem ABC's spool file ABC.SPL is also the file of matrix ABC of a problem SPL: a PID equal
  // to an extension of the program's own files would let the two overwrite each other.
  if (isReservedProblemId(trimRight(typed)))
    return "PID " + std::string(trimRight(typed)) + " is reserved for the program's own files";
  return std::nullopt;
}

LockOutcome lockProblem(Workbench& wb, std::string& message) {
  const std::string pid(trimRight(wb.problem.pid()));
  const std::optional<std::string> name = problemFileName(wb.problem, ProblemFile::Lock);
  std::string why = "no file name";
  const ProblemLock::Status status =
      name ? wb.problemLock.acquire(wb.workDir / *name, why) : ProblemLock::Status::Failed;
  switch (status) {
    case ProblemLock::Status::Held:
      return LockOutcome::Held;
    case ProblemLock::Status::Busy:
      message = "Problem " + pid + " is open in another ZEB/vora";
      return LockOutcome::Busy;
    case ProblemLock::Status::Failed:
      message = "Problem " + pid + " cannot be locked: " + why;
      return LockOutcome::Refused;
    case ProblemLock::Status::Unavailable:
      break;
  }
  message = "Problem " + pid + " cannot be locked (" + why + "): another program may change its files";
  return LockOutcome::Unlocked;
}

std::optional<ProblemListing> listProblemFiles(Workbench& wb, std::string& message) {
  std::string why;
  ProblemListing listing;
  listing.names = listAllFileNames(wb.workDir, &why);
  if (why.empty()) {
    // A keep that a killed run or a power cut interrupted is finished, or undone, before anything
    // of the problem is read.
    const KeepRecovery recovery = finishInterruptedKeep(wb, listing.names);
    if (!recovery.ok) {
      message = "An interrupted keep of problem " + std::string(trimRight(wb.problem.pid())) +
                " cannot be finished: " + recovery.error;
      return std::nullopt;
    }
    if (recovery.changedFiles) listing.names = listAllFileNames(wb.workDir, &why);
  }
  if (why.empty()) listing.files = listWorkDirectory(wb.workDir, &why);
  if (why.empty()) return listing;
  // Without the listing the problem's matrices and files are unknown: opening it would lose them.
  message = "The files of problem " + std::string(trimRight(wb.problem.pid())) + " cannot be listed: " + why;
  return std::nullopt;
}

void loadProblem(Workbench& wb, const ProblemListing& listing, std::vector<StartUpNote>& list) {
  // Everything from here on reads or changes the problem's files: the lock is held (or cannot be
  // had at all) before this point.
  StartUpNotes notes(list);
  reserveCommandAreas(wb.store.state);
  resetSlots(wb);
  removeLeftoverWrites(wb, listing.names);
  readListing(wb, listing.files, notes);
  if (wb.problem.fileFlag(ProblemFile::Restart) == 'Y') applyRestartFile(wb, notes);
  verifySlots(wb, notes);
}

void startUp(Workbench& wb) {
  setStartUpDefaults(wb);
  std::vector<StartUpNote> notes;
  int16_t endKey = 0;
  std::optional<ProblemListing> listing;
  for (;;) {
    endKey = askProblemId(wb);
    std::string message;
    const LockOutcome lock = lockProblem(wb, message);
    if (lock == LockOutcome::Busy || lock == LockOutcome::Refused) {
      refuse(wb.screen, message + ", re-enter%");
      continue;
    }
    listing = listProblemFiles(wb, message);
    if (!listing) {
      wb.problemLock.release();
      refuse(wb.screen, message + ", re-enter%");
      continue;
    }
    if (lock == LockOutcome::Unlocked) notes.push_back({message, true});
    break;
  }
  std::string unused;
  openPool(wb, PoolFallback::DefaultSize, notes, unused);
  if (endKey == key::ShiftF5 && !startCapture(wb))
    notes.push_back(
        {"The capture file KKK.KKK cannot be created (" + wb.store.captureFile.error() + "); capture stays off", true});
  loadProblem(wb, *listing, notes);
  showNotes(wb.screen, notes);
  if (wb.config.backgroundColour != 0) wb.screen.setBorderColour(wb.config.backgroundColour);
}

}  // namespace zv
