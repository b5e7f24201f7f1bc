#include "shell/start_up.h"

#include <algorithm>

#include "shell/screen/text_tools.h"
#include "workbench.h"

namespace zv {

namespace {

constexpr int kPidHelp = 12;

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

}  // namespace

// Asks for the problem identification until an acceptable one is typed; returns the key that
// ended the field.
static int16_t askProblemId(Workbench& wb) {
  Screen& s = wb.screen;
  for (;;) {
    showWelcome(s);
    const FieldResult f = s.promptField(field::Text, 10, 0, "Please enter the Problem Identification (1-3 char.) : %",
                                        ' ', s.letter(), s.background(), kPidHelp);
    const int used = f.aborted ? 0 : std::min<int>(f.intValue, 3);
    const std::string_view typed = s.inputLine.first(used);
    if (f.aborted || f.intValue == 0 || trimRight(typed).empty()) {
      refuse(s, "Null PID is not allowed, re-enter%");
      continue;
    }
    // The PID becomes the extension of every file of the problem.
    if (!isNameText(trimRight(typed)) || typed.front() == ' ') {
      refuse(s, "PID may not hold blanks, dots, slashes or control characters, re-enter%");
      continue;
    }
    wb.problem.problemId.fill(' ');
    for (size_t i = 0; i < typed.size(); ++i) wb.problem.problemId[i] = typed[i];
    return f.endKey;
  }
}

void startUp(Workbench& wb) {
  wb.config = ConfigSettings{};
  wb.problem = ProblemState{};
  askProblemId(wb);
}

}  // namespace zv
