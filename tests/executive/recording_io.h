#pragma once
// An ExecutiveIo that records what the command language showed, logged and asked for, for tests
// of the controller and the executor apart from the Executive screen.

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "executive/executive_io.h"

namespace zv::test {

struct RecordedError {
  int n = 0;
  int16_t line = 0;
  int16_t number = 0;
  std::string letters;
  std::string name;
  bool operator==(const RecordedError&) const = default;
};

class RecordingIo : public ExecutiveIo {
 public:
  // Lines handed out by readDemandLine, in order; when they run out, alt-x.
  std::deque<TypedLine> demandLines;
  // Answers of waitForKey, in order; when they run out, a key other than alt-x.
  std::deque<bool> keyAnswers;

  std::vector<RecordedError> translationErrors;
  std::vector<RecordedError> executionErrors;
  std::vector<std::string> output;
  std::vector<std::string> echoed;
  std::vector<std::string> log;
  std::vector<std::string> fileFailures;
  std::vector<int> pauses;
  std::vector<int> keyWaits;  // help topics
  int screensDrawn = 0;
  int moduleScreens = 0;

  void drawScreen() override { ++screensDrawn; }
  std::optional<TypedLine> readDemandLine() override {
    if (demandLines.empty()) return std::nullopt;
    TypedLine line = demandLines.front();
    demandLines.pop_front();
    return line;
  }
  void reportTranslationError(int n, int16_t line, int16_t number, std::string_view letters,
                              std::string_view name) override {
    translationErrors.push_back({n, line, number, std::string(letters), std::string(name)});
  }
  void reportExecutionError(int n, int16_t line) override { executionErrors.push_back({n, line, 0, "", ""}); }
  void outputLine(std::string_view text) override { output.emplace_back(text); }
  void pauseAfterOutput(int seconds) override { pauses.push_back(seconds); }
  bool waitForKey(int helpTopic) override {
    keyWaits.push_back(helpTopic);
    if (keyAnswers.empty()) return true;
    const bool answer = keyAnswers.front();
    keyAnswers.pop_front();
    return answer;
  }
  void echoSourceLine(std::string_view text) override { echoed.emplace_back(text); }
  void prepareModuleScreen() override { ++moduleScreens; }
  void logLine(std::string_view text) override { log.emplace_back(text); }
  void reportFileFailure(std::string_view text) override { fileFailures.emplace_back(text); }
};

}  // namespace zv::test
