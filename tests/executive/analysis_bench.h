#pragma once
// A started problem ABC with everything an Analysis needs on the Executive screen, and steps for
// the loop that follow a script instead of translating and executing.

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "executive/analysis.h"
#include "executive/error_log.h"
#include "executive/executive_loop.h"
#include "executive/executive_screen.h"
#include "executive/screen_modules.h"
#include "support/store_fixtures.h"

namespace zv::test {

struct AnalysisBench {
  // commandFile: the bytes of ABC.CMD, written before the problem is started; none when absent.
  explicit AnalysisBench(const std::optional<std::string>& commandFile = std::nullopt) {
    if (commandFile) t.dir.write("ABC.CMD", *commandFile);
    startProblem(t);
  }
  TestBench t;
  ExecutiveLog log;
  ExecutiveScreen screen{t.wb, log};
  Analysis an{t.wb, screen};
};

// Steps that return scripted codes. translate: the next status of the list (-1 when it is
// empty), or what onTranslate says; execute: onExecute, else the next code (1 when empty).
class ScriptedSteps : public AnalysisSteps {
 public:
  std::deque<int16_t> statuses;
  std::deque<int> codes;
  std::deque<bool> methodResults;
  std::function<int16_t(int16_t)> onTranslate;
  std::function<int(int16_t&)> onExecute;

  int translations = 0;
  int executions = 0;
  int methods = 0;
  int modules = 0;
  std::vector<int16_t> statusesSeen;

  int16_t translate(int16_t status) override {
    ++translations;
    statusesSeen.push_back(status);
    if (onTranslate) return onTranslate(status);
    if (statuses.empty()) return -1;
    const int16_t s = statuses.front();
    statuses.pop_front();
    return s;
  }
  int execute(int16_t& k) override {
    ++executions;
    if (onExecute) return onExecute(k);
    if (codes.empty()) return 1;
    const int c = codes.front();
    codes.pop_front();
    return c;
  }
  bool runMethod() override {
    ++methods;
    if (methodResults.empty()) return true;
    const bool r = methodResults.front();
    methodResults.pop_front();
    return r;
  }
  // The real modules of the Executive screen.
  bool callModule(Analysis& an, int code) override {
    ++modules;
    return runScreenModule(an, code);
  }
};

}  // namespace zv::test
