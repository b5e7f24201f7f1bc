#include "executive/executive_loop.h"

#include <gtest/gtest.h>

#include "executive/analysis_steps.h"
#include "executive/instruction_set.h"
#include "executive/pool_scalars.h"
#include "executive/selection.h"
#include "analysis_bench.h"
#include "recording_io.h"

namespace zv {
namespace {

using test::AnalysisBench;
using test::ScriptedSteps;

// An Analysis prepared by the selection screen: DEMAND without a command file, RUN with one.
struct LoopBench : AnalysisBench {
  explicit LoopBench(bool run) : AnalysisBench(run ? std::optional<std::string>("X = 1\n") : std::nullopt) {
    t.console.keys(" ");
    if (executiveSelection(an, log)) throw std::runtime_error("selection refused");
  }
  // RUN: the translation stores `count` instructions, instruction i starting on line i.
  void storeInstructions(ScriptedSteps& steps, int16_t count) {
    steps.onTranslate = [this, count](int16_t) -> int16_t {
      for (int16_t i = 1; i <= count; ++i) {
        Instruction ins;
        ins.firstLine = ins.lastLine = i;
        ins.append(op::Load);
        if (!an.paging.storeInstruction(i, ins, screen, i)) return -1;
      }
      return 1;
    };
  }
};

TEST(ExecutiveLoop, DemandTranslatesAndExecutesOneStatementAtATime) {
  LoopBench b(false);
  ScriptedSteps steps;
  steps.statuses = {1, 1, 1, -1};
  steps.codes = {1, 100, 1, 100, 1};
  steps.methodResults = {true, false};
  runExecutiveLoop(b.an, steps);
  EXPECT_EQ(steps.statusesSeen, (std::vector<int16_t>{0, 1, 1, 1}));
  // Statement 2's method went on in the same instruction; statement 3's failed and ended it only.
  EXPECT_EQ(steps.executions, 4);
  EXPECT_EQ(steps.methods, 2);
}

TEST(ExecutiveLoop, DemandJumpEndsTheAnalysis) {
  struct Case {
    int16_t target;
    size_t messages;  // a label never defined has no instruction: message 22
  } cases[] = {{0, 1}, {3, 0}};
  for (const Case& c : cases) {
    LoopBench b(false);
    ScriptedSteps steps;
    steps.statuses = {1, 1};
    steps.onExecute = [&c](int16_t& k) {
      k = c.target;
      return loop_code::Jump;
    };
    runExecutiveLoop(b.an, steps);
    EXPECT_EQ(steps.translations, 1) << c.target;
    EXPECT_EQ(b.t.console.screensAtSleeps().size(), c.messages) << c.target;
    if (c.messages == 1) {
      EXPECT_EQ(MemoryConsole::rowOf(b.t.console.screensAtSleeps()[0], 24).substr(0, 50),
                "ILLEGAL INSTRUCTION REQUESTED FROM THE PAGING FILE");
    }
  }
}

TEST(ExecutiveLoop, RunFollowsJumpsUntilTheEndOrStop) {
  struct Case {
    const char* what;
    std::vector<int> codes;  // per instruction run; 20 + k: jump to k
    std::vector<bool> methods;
    std::vector<int16_t> linesRun;
    size_t messages = 0;  // a jump outside the instructions stored: message 22
  } cases[] = {
      {"straight through", {1, 1, 1}, {}, {1, 2, 3}},
      {"jump back once", {1, 21, 1, 1, 1}, {}, {1, 2, 1, 2, 3}},
      {"jump forward", {23, 1}, {}, {1, 3}},
      {"stop", {1, 3}, {}, {1, 2}},
      {"method failure ends it", {100}, {false}, {1}},
      {"method success goes on", {100, 1, 1}, {true}, {1, 1, 2, 3}},
      {"jump past the end", {24}, {}, {1}, 1},
      {"jump to 0", {20}, {}, {1}, 1},
  };
  for (const Case& c : cases) {
    LoopBench b(true);
    ScriptedSteps steps;
    b.storeInstructions(steps, 3);
    steps.methodResults.assign(c.methods.begin(), c.methods.end());
    std::vector<int16_t> linesRun;
    size_t next = 0;
    steps.onExecute = [&](int16_t& k) {
      linesRun.push_back(b.an.current.firstLine);
      const int code = next < c.codes.size() ? c.codes[next++] : 1;
      if (code >= 20 && code < 30) {
        k = static_cast<int16_t>(code - 20);
        return loop_code::Jump;
      }
      return code;
    };
    runExecutiveLoop(b.an, steps);
    EXPECT_EQ(linesRun, c.linesRun) << c.what;
    EXPECT_EQ(steps.translations, 1) << c.what;
    ASSERT_EQ(b.t.console.screensAtSleeps().size(), c.messages) << c.what;
    if (c.messages == 1) {
      EXPECT_EQ(MemoryConsole::rowOf(b.t.console.screensAtSleeps()[0], 24).substr(0, 50),
                "ILLEGAL INSTRUCTION REQUESTED FROM THE PAGING FILE")
          << c.what;
    }
  }
}

TEST(ExecutiveLoop, RunWithTranslationErrorsExecutesNothing) {
  LoopBench b(true);
  ScriptedSteps steps;
  steps.statuses = {-1};
  runExecutiveLoop(b.an, steps);
  EXPECT_EQ(steps.executions, 0);
  EXPECT_FALSE(b.t.dir.exists("ABC.SPL"));
  EXPECT_FALSE(b.t.dir.exists("ABC.INS"));
}

TEST(ExecutiveLoop, EndStepRunsOnEveryWayOut) {
  for (const bool hangUp : {false, true}) {
    LoopBench b(true);
    const int16_t slot = test::addMatrix(b.t, "A", 1, 1, {1.0});
    ScriptedSteps steps;
    b.storeInstructions(steps, 2);
    steps.onExecute = [&](int16_t&) -> int {
      b.t.wb.store.directory.record(slot).pinned = 1;
      b.t.wb.store.directory.record(kFirstScratchSlot + 3).pinned = 1;
      b.t.wb.store.state.stackDepth = 4;
      b.t.wb.screen.setDisplayPage(1);
      if (hangUp) throw ConsoleClosed("hang-up", 1);
      return loop_code::Stop;
    };
    if (hangUp) EXPECT_THROW(runExecutiveLoop(b.an, steps), ConsoleClosed);
    else runExecutiveLoop(b.an, steps);
    for (int s = 1; s <= kLastScratchSlot; ++s) EXPECT_EQ(b.t.wb.store.directory.record(s).pinned, 0) << s;
    EXPECT_EQ(b.t.wb.store.state.stackDepth, 0);
    EXPECT_FALSE(b.t.dir.exists("ABC.SPL")) << hangUp;
    EXPECT_FALSE(b.t.dir.exists("ABC.INS")) << hangUp;
    EXPECT_EQ(b.t.console.visiblePage(), 0);
    EXPECT_EQ(b.t.row(0), "");
    EXPECT_TRUE(b.t.dir.exists("ABC.CMD"));
    EXPECT_TRUE(b.t.dir.exists("VORA.LOG"));
  }
}

TEST(ExecutiveLoop, ModulesRunOnPageZeroAndTheInstructionGoesOn) {
  struct Case {
    int code;
    const char* keys;  // what the module reads before it returns
  } cases[] = {
      {loop_code::Display, "<alt-x>"},
      {loop_code::Edit, "<alt-x>"},
      {loop_code::Get, "<alt-x>"},
      {loop_code::Put, "<alt-x>"},
      {loop_code::EditNew, "<alt-x>"},
      {loop_code::Write, ""},
  };
  for (const Case& c : cases) {
    LoopBench b(false);
    const int16_t slot = test::addMatrix(b.t, "A", 2, 2, {1.0, 0.0, 0.0, 2.0});
    OperandDescriptor& top = b.t.wb.executive.operands[operand_slot::Top];
    top.operandSlot = slot;
    top.operandPoolIndex = b.t.wb.store.directory.record(slot).poolIndex;
    top.operandKind = operand_kind::Matrix;
    ScriptedSteps steps;
    steps.statuses = {1};
    int visibleAfterModule = -1;
    int16_t pointerAfterModule = -1;
    steps.onExecute = [&](int16_t&) {
      if (steps.executions == 1) {
        b.t.wb.executive.wordPointer = 2;
        b.screen.prepareModuleScreen();
        return c.code;
      }
      visibleAfterModule = b.t.console.visiblePage();
      pointerAfterModule = b.t.wb.executive.wordPointer;
      return loop_code::InstructionEnded;
    };
    b.t.console.keys(c.keys);
    runExecutiveLoop(b.an, steps);
    EXPECT_EQ(steps.executions, 2) << c.code;
    EXPECT_EQ(visibleAfterModule, 1) << c.code;
    EXPECT_EQ(pointerAfterModule, 2) << c.code;
    EXPECT_EQ(b.t.console.pendingKeys(), 0u) << c.code;
    if (c.code == loop_code::Write) {
      EXPECT_NE(b.t.dir.read("ABC.OUT").find("A"), std::string::npos);
    }
  }
}

TEST(ExecutiveLoop, AMethodRunsAndItsInstructionGoesOn) {
  test::TestBench t;
  test::startProblem(t);
  t.console.keys(" define a, 1, 1<Enter>a = a + 2<Enter>d = det(a) * 2<Enter>print d<Enter>e = det(a - a)<Enter><alt-x>");
  analysisModule(t.wb);
  const auto& sleeps = t.console.screensAtSleeps();
  bool printed = false, singular = false;
  for (const auto& page : sleeps) {
    printed = printed || MemoryConsole::rowOf(page, 21).substr(0, 30) == "     1  4.0000E+00  0.0000E+00";
    singular = singular || MemoryConsole::rowOf(page, 24).substr(0, 34) == "THE COEFFICIENT MATRIX IS SINGULAR";
  }
  EXPECT_TRUE(printed);  // det of (2) is 2 x 10^0, as (2, 0); doubled
  EXPECT_TRUE(singular);
}

// A method that fails ends a RUN: the statements after it do not run.
TEST(ExecutiveLoop, AFailedMethodEndsARun) {
  test::TestBench t;
  t.dir.write("ABC.CMD", "N = 1\nDEFINE A, 2, 2\nD = DET(A)\nN = 2\n");
  test::startProblem(t);
  t.console.keys(" ");
  analysisModule(t.wb);
  const auto& sleeps = t.console.screensAtSleeps();
  ASSERT_EQ(sleeps.size(), 1u);
  EXPECT_EQ(MemoryConsole::rowOf(sleeps[0], 24).substr(0, 34), "THE COEFFICIENT MATRIX IS SINGULAR");
  EXPECT_EQ(readPoolInteger(t.wb.store.pool, scalarPosition(t.wb.store.state.baseB, 1)), 1);
  EXPECT_FALSE(t.dir.exists("ABC.SPL"));
  EXPECT_FALSE(t.dir.exists("ABC.INS"));
}

// A program that never waits for a key: 10: X = X + 1 / GOTO 10 runs until alt-x typed ahead
// ends it as STOP does, or a hang-up takes the keep path; either way no work file stays.
TEST(ExecutiveLoop, AnEndlessProgramStopsAtAltXTypedAheadOrAHangUp) {
  for (const bool hangUp : {false, true}) {
    test::TestBench t;
    t.dir.write("ABC.CMD", "X = 0\n10: X = X + 1\nGOTO 10\n");
    test::startProblem(t);
    t.console.keys(" ");  // RUN is the default with a command file
    if (hangUp)
      t.console.hangUp();
    else
      t.console.keys("<alt-x>");
    if (hangUp)
      EXPECT_THROW(analysisModule(t.wb), ConsoleClosed);
    else
      analysisModule(t.wb);
    EXPECT_GT(readPoolInteger(t.wb.store.pool, scalarPosition(t.wb.store.state.baseB, 1)), 1000) << hangUp;
    EXPECT_FALSE(t.dir.exists("ABC.SPL")) << hangUp;
    EXPECT_FALSE(t.dir.exists("ABC.INS")) << hangUp;
    if (!hangUp) {
      EXPECT_EQ(t.console.pendingKeys(), 0u);
    }
  }
}

// Instructions that take time are followed by a look at the keyboard soon, not only after a few
// thousand of them: each of these takes a hundredth of a second.
TEST(ExecutiveLoop, SlowInstructionsAreStoppedByAltXWithinAFewOfThem) {
  LoopBench b(true);
  ScriptedSteps steps;
  b.storeInstructions(steps, 2);
  steps.onExecute = [&b](int16_t& k) {
    b.t.console.sleepHundredths(1);
    if (k != 2) return loop_code::InstructionEnded;
    k = 1;
    return loop_code::Jump;
  };
  b.t.console.keys("<alt-x>");
  runExecutiveLoop(b.an, steps);
  EXPECT_LE(steps.executions, 4);
  EXPECT_EQ(b.t.console.pendingKeys(), 0u);
}

// An instruction that fails in a loop shows its message for five seconds each time: the alt-x
// typed ahead ends the program after the first message, also after quick instructions before it.
TEST(ExecutiveLoop, AFailingLoopIsStoppedAfterItsFirstMessage) {
  test::TestBench t;
  std::string program = "DEFINE A, 2, 2\nDEFINE B, 3, 3\nN = 0\n5: N = N + 1\nIF (N - 1000) 5, 10, 10\n";
  program += "10: C = A * B\nGOTO 10\n";
  t.dir.write("ABC.CMD", program);
  test::startProblem(t);
  t.console.keys(" <alt-x>");
  analysisModule(t.wb);
  const auto& sleeps = t.console.screensAtSleeps();
  ASSERT_EQ(sleeps.size(), 1u);
  EXPECT_EQ(MemoryConsole::rowOf(sleeps[0], 23).substr(0, 22), "*** ERROR 102 LINE   6");
  EXPECT_EQ(t.console.pendingKeys(), 0u);
  EXPECT_FALSE(t.dir.exists("ABC.SPL"));
  EXPECT_FALSE(t.dir.exists("ABC.INS"));
}

// alt-x typed during the timed message of an error ends the Analysis at once, translation and
// execution alike; the keys typed besides it stay queued, and without it every message waits.
TEST(ExecutiveLoop, AltXDuringAnErrorMessageEndsTheAnalysisAtOnce) {
  const std::string badFile = "Y = (\nZ = )\nW = ((\n";
  struct Case {
    const char* what;
    std::optional<std::string> commandFile;  // none: DEMAND
    const char* keys;
    size_t messages;
    size_t keysLeft;
    int64_t hundredths;  // time the messages took
  } cases[] = {
      {"RUN: the first translation error", badFile, " <alt-x>", 1, 0, 0},
      {"RUN: other keys do not end it", badFile, " ab", 3, 2, 1500},
      {"DEMAND: an execution error", std::nullopt,
       " define a, 2, 2<Enter>define b, 3, 3<Enter>c = a * b<Enter>print a<Enter><alt-x>", 1, 8, 0},
  };
  for (const Case& c : cases) {
    AnalysisBench b(c.commandFile);
    b.t.console.keys(c.keys);
    analysisModule(b.t.wb);
    EXPECT_EQ(b.t.console.screensAtSleeps().size(), c.messages) << c.what;
    EXPECT_EQ(b.t.console.pendingKeys(), c.keysLeft) << c.what;
    EXPECT_EQ(b.t.console.elapsedHundredths(), c.hundredths) << c.what;
    EXPECT_FALSE(b.t.dir.exists("ABC.SPL")) << c.what;
  }
}

// A RUN or STEP that ended by itself with lines in its output window waits for a key below them;
// one the user ended (alt-x), one without output and one that ended on a PAUSE go back at once.
// Each session's keys are all the program reads: a wait too many runs out of keys, one too few
// leaves keys behind.
TEST(ExecutiveLoop, ARunThatShowedLinesWaitsForAKeyAtItsEnd) {
  constexpr const char* kPrompt = "END OF RUN, PRESS ANY KEY";
  struct Case {
    const char* what;
    const char* commandFile;
    const char* keys;  // alt-z takes a look at the screen at the end-of-run wait
    bool waits;
  } cases[] = {
      {"last instruction", "X = 1\nPRINT X\n", " <alt-z>x", true},
      {"STOP", "X = 1\nPRINT X\nSTOP\nX = 2\n", " <alt-z>x", true},
      {"execution error", "X = 1\nPRINT X\nDEFINE A, 2, 2\nDEFINE B, 3, 3\nC = A * B\n", " <alt-z>x", true},
      {"failed method", "X = 1\nPRINT X\nDEFINE A, 2, 2\nD = DET(A)\nX = 2\n", " <alt-z>x", true},
      {"PAUSE, then more", "X = 1\nPRINT X\nPAUSE\nX = 2\n", " p<alt-z>x", true},
      {"STEP", "X = 1\nPRINT X\n", "<Right> s<alt-z>x", true},
      {"no output", "X = 1\n", " ", false},
      {"PAUSE last", "X = 1\nPRINT X\nPAUSE\n", " p", false},
      {"alt-x at PAUSE", "X = 1\nPRINT X\nPAUSE\nX = 2\n", " <alt-x>", false},
      {"alt-x typed ahead", "X = 1\nPRINT X\n10: X = X + 1\nGOTO 10\n", " <alt-x>", false},
      {"alt-x during an error", "X = 1\nPRINT X\nDEFINE A, 2, 2\nDEFINE B, 3, 3\nC = A * B\n", " <alt-x>", false},
  };
  for (const Case& c : cases) {
    AnalysisBench b(c.commandFile);
    std::string atWait;
    b.t.wb.screen.captureOn = true;
    b.t.wb.screen.onCapture = [&] { atWait = b.t.row(24); };
    b.t.console.keys(c.keys);
    EXPECT_NO_THROW(analysisModule(b.t.wb)) << c.what;
    EXPECT_EQ(b.t.console.pendingKeys(), 0u) << c.what;
    EXPECT_EQ(atWait, c.waits ? kPrompt : "") << c.what;
  }
  // The lines stay in view above the prompt.
  AnalysisBench b("X = 7\nPRINT X\n");
  std::string atWait;
  b.t.wb.screen.captureOn = true;
  b.t.wb.screen.onCapture = [&] { atWait = b.t.row(21); };
  b.t.console.keys(" <alt-z>x");
  analysisModule(b.t.wb);
  EXPECT_EQ(atWait, "X        =            7");
}

// The names a failed translation gave slots go with the Analysis unless something has filled
// them since: every name of a RUN that did not translate (nothing ran), the new names of a DEMAND
// statement that was refused. A DEMAND DEFINE to a dimension of 0 ran: its matrix stays.
TEST(ExecutiveLoop, TheNamesOfAFailedTranslationGoWithTheAnalysis) {
  const struct {
    std::optional<std::string> commandFile;
    std::string keys;
    std::vector<std::string> names;
  } cases[] = {
      {"DEFINE B, 2, 2\nA = B + 1\nEDIT N\nY = Q + 1\n", " ", {"E"}},
      {std::nullopt, " edit n, 1x<Enter>edit p, 2x<Enter>p = e<Enter>define x, 3, 0<Enter>stop<Enter>", {"E", "P", "X"}},
  };
  for (const auto& c : cases) {
    test::TestBench t;
    if (c.commandFile) t.dir.write("ABC.CMD", *c.commandFile);
    test::startProblem(t);
    test::addMatrix(t, "E", 1, 1, {2});
    t.console.keys(c.keys);
    analysisModule(t.wb);
    std::vector<std::string> names;
    for (int s = 1; s <= t.wb.store.state.matrixCount; ++s)
      names.emplace_back(shortName(t.wb.store.directory.slot(s).name));
    EXPECT_EQ(names, c.names) << c.keys;
  }
}

TEST(ExecutiveLoop, DemandRemovesAnInstructionFileLeftByACrash) {
  LoopBench b(false);
  b.t.dir.write("ABC.INS", std::string(256, 'i'));
  ScriptedSteps steps;
  steps.statuses = {1, -1};
  runExecutiveLoop(b.an, steps);
  EXPECT_FALSE(b.t.dir.exists("ABC.INS"));
  EXPECT_FALSE(b.t.dir.exists("ABC.SPL"));
}

}  // namespace
}  // namespace zv
