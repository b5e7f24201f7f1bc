#include "executive/executive_loop.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "executive/instruction_set.h"
#include "executive/messages.h"
#include "screen/text_tools.h"
#include "store/matrix_directory.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

// Instructions run between two looks for a request to stop (alt-x typed ahead, a hang-up).
constexpr int kInstructionsBetweenPolls = 2048;

// Whether the user asked a running program to stop: an alt-x typed ahead (the other keys stay
// queued for the STEP and PAUSE waits). A pending hang-up or stop signal raises ConsoleClosed
// here, so that a program that never waits for a key still takes the keep path.
//
// The console is asked after every 2048 instructions, and sooner when time has passed: after an
// instruction that waited on the Executive screen (the second after each output line of a loop
// would otherwise keep alt-x waiting for half an hour), and when the clock reading (in hundredths)
// has changed since the last look (slow matrix instructions). Reading the clock costs as much as
// a quick instruction, so while the clock stands still it is read ever less often, down to once
// in 256 instructions; each look starts again from every instruction.
class StopPoll {
 public:
  StopPoll(Console& console, const ExecutiveIo& io)
      : console_(console), io_(io), lastLook_(hundredthsOfDay(console.now())), lastWaits_(io.waits()) {}

  bool requested() {
    ++sinceLook_;
    if (io_.waits() == lastWaits_) {
      if (++sinceClock_ < clockEvery_ && sinceLook_ < kInstructionsBetweenPolls) return false;
      sinceClock_ = 0;
      // Any change counts, a clock that went back (midnight, a clock set) as well.
      if (hundredthsOfDay(console_.now()) == lastLook_ && sinceLook_ < kInstructionsBetweenPolls) {
        clockEvery_ = std::min(clockEvery_ * 2, kMostInstructionsPerClockReading);
        return false;
      }
    }
    sinceLook_ = 0;
    sinceClock_ = 0;
    clockEvery_ = 1;
    lastLook_ = hundredthsOfDay(console_.now());
    lastWaits_ = io_.waits();
    return console_.pollInput() == PollResult::AltX;
  }

 private:
  static constexpr int kMostInstructionsPerClockReading = 256;

  Console& console_;
  const ExecutiveIo& io_;
  int32_t lastLook_;
  int lastWaits_;
  int sinceLook_ = 0;
  int sinceClock_ = 0;
  int clockEvery_ = 1;
};

void removeQuietly(const std::filesystem::path& p) {
  std::error_code ec;
  std::filesystem::remove(p, ec);
}

// The slots a failed translation gave to new names and that nothing has filled since. They
// hold nothing and have no file, so removing them touches no file. From the last down, so the
// slot numbers still to be looked at do not move.
void removeSlotsOfFailedTranslation(Analysis& an) {
  Workbench& wb = an.wb;
  for (int s = std::min<int>(wb.store.state.matrixCount, kUserSlots); s >= 1; --s)
    if (an.slotsOfFailedTranslation.test(static_cast<size_t>(s)) && holdsNothing(wb.store.directory.record(s)))
      deleteMatrix(wb, static_cast<int16_t>(s));
  an.slotsOfFailedTranslation.reset();
}

// The end step, on every way out of the loop, an exception or a hang-up included: no matrix
// stays pinned, the operand stack holds no scratch matrix, the slots of a failed translation
// are gone, the work files are closed and deleted, and the normal text page shows again, empty.
class EndStep {
 public:
  explicit EndStep(Analysis& an) : an_(an) {}
  ~EndStep() {
    Workbench& wb = an_.wb;
    for (int slot = 1; slot <= kLastScratchSlot; ++slot) wb.store.directory.record(slot).pinned = 0;
    wb.store.state.stackDepth = 0;
    removeSlotsOfFailedTranslation(an_);
    const auto remove = [&wb](ProblemFile file) {
      if (const std::optional<std::string> name = problemFileName(wb.problem, file)) removeQuietly(wb.workDir / *name);
    };
    // Both work files go in every mode: a PID.INS left by a crashed RUN goes with a DEMAND too.
    if (an_.paging.isOpen()) an_.paging.close();
    remove(ProblemFile::Paging);
    if (an_.spool.isOpen()) an_.spool.close();
    remove(ProblemFile::Spool);
    // The output keeps what it keeps of the Analysis (the lines typed under SAVE) and closes the
    // log; nothing may be shown when the way out is a hang-up.
    try {
      an_.io.finish(std::uncaught_exceptions() == 0);
    } catch (...) {
      // Leaving already; the command file keeps its former lines.
    }
    try {
      wb.screen.setDisplayPage(0);
      wb.screen.clearScreen(wb.screen.letter(), wb.screen.background());
    } catch (...) {
      // A console that has gone away has nothing to clear.
    }
  }
  EndStep(const EndStep&) = delete;
  EndStep& operator=(const EndStep&) = delete;

 private:
  Analysis& an_;
};

enum class After {
  NextInstruction,
  Jumped,
  EndAnalysis,  // the program ended it: STOP, a failed method, a jump that cannot be made
  Aborted,      // the user ended it: alt-x at a key wait or during an error's message
};

// Runs the current instruction to its end, calling the modules and methods it asks for.
After runInstruction(Analysis& an, AnalysisSteps& steps, int16_t& k) {
  Workbench& wb = an.wb;
  const bool demand = wb.executive.runMode == run_mode::Demand;
  for (;;) {
    const int code = steps.execute(k);
    // An error whose message the user cut short with alt-x ends the Analysis there.
    if (an.io.stopRequested()) return After::Aborted;
    switch (code) {
      case loop_code::InstructionEnded:
        return After::NextInstruction;
      case loop_code::Jump:
        if (demand) {
          // No instructions are stored: a jump ends the Analysis, one to an unknown label says so.
          if (k < 1)
            an.io.reportTranslationError(translation_message::IllegalInstruction, an.current.firstLine, 0, "", "");
          return After::EndAnalysis;
        }
        return After::Jumped;
      case loop_code::Stop:
        return After::EndAnalysis;
      case loop_code::Aborted:
        return After::Aborted;
      case loop_code::Display:
      case loop_code::Edit:
      case loop_code::Get:
      case loop_code::Put:
      case loop_code::EditNew:
      case loop_code::Write:
        if (!steps.callModule(an, code)) return After::EndAnalysis;
        break;
      case loop_code::Method: {
        const bool ran = steps.runMethod();
        if (an.io.stopRequested()) return After::Aborted;
        if (ran) break;
        return demand ? After::NextInstruction : After::EndAnalysis;
      }
      default:
        // A code the loop does not know cannot be continued safely.
        return After::EndAnalysis;
    }
  }
}

bool isPause(const Instruction& ins) {
  return ins.wordCount >= 1 && ins.word(1) == keywordWord(kw::Pause);
}

// How a RUN or STEP came to its end.
struct RunEnd {
  bool byTheUser = false;   // alt-x: the user has seen enough
  bool afterPause = false;  // the last instruction run was a PAUSE, which waited for a key already
};

// RUN and STEP: the stored instructions from the first, following the jumps.
RunEnd runStoredInstructions(Analysis& an, AnalysisSteps& steps) {
  Workbench& wb = an.wb;
  int16_t k = 0;
  StopPoll stop(wb.console, an.io);
  After after = After::NextInstruction;
  bool ranPause = false;
  const auto ended = [&](bool byTheUser) { return RunEnd{byTheUser || an.io.stopRequested(), ranPause}; };
  for (;;) {
    if (after != After::Jumped) ++k;
    if (k < 1) {
      an.io.reportTranslationError(translation_message::IllegalInstruction, an.current.firstLine, 0, "", "");
      return ended(false);
    }
    // Past the last instruction the program has ended; a jump there the instruction file refuses.
    if (after != After::Jumped && k > an.paging.instructionsStored()) return ended(false);
    if (!an.paging.fetchInstruction(k, an.current, an.io)) return ended(false);
    wb.executive.wordPointer = 0;
    if (stop.requested()) return ended(true);
    ranPause = isPause(an.current);
    after = runInstruction(an, steps, k);
    if (after == After::EndAnalysis || after == After::Aborted) return ended(after == After::Aborted);
  }
}

}  // namespace

void runExecutiveLoop(Analysis& an, AnalysisSteps& steps) {
  EndStep endStep(an);
  Workbench& wb = an.wb;
  ExecutiveState& ex = wb.executive;
  wb.store.state.constantCount = 0;
  const bool demand = ex.runMode == run_mode::Demand;
  if (!demand && !an.paging.storeInstruction(0, Instruction{}, an.io, 0)) return;

  int16_t status = 0;
  for (;;) {
    status = steps.translate(status);
    if (status < 0) return;
    if (!demand) {
      const RunEnd end = runStoredInstructions(an, steps);
      if (!end.byTheUser && !end.afterPause) an.io.endOfRun();
      return;
    }
    ex.wordPointer = 0;
    int16_t k = 0;
    const After after = runInstruction(an, steps, k);
    if (after == After::EndAnalysis || after == After::Aborted) return;
  }
}

}  // namespace zv
