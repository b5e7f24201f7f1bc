#include "shell/quit_module.h"

#include "workbench.h"

namespace zv {

namespace {

constexpr int kQuitHelp = 4;

// A question answered with something that starts with Y.
bool answeredYes(Screen& s, int row, std::string_view question) {
  const FieldResult f = s.promptField(field::Text, row, 0, question, ' ', s.letter(), s.background(), kQuitHelp);
  return !f.aborted && f.intValue > 0 && s.inputLine.at(1) == 'Y';
}

void resetScreen(Screen& s) {
  s.setDisplayPage(0);
  s.clearScreen(7, 0);
  s.setCursor(0, 0);
  s.setBorderColour(0);
}

}  // namespace

void quitModule(Workbench& wb) {
  Screen& s = wb.screen;
  s.clearScreen(s.letter(), s.background());
  const bool remove = answeredYes(s, 1, "Do You Want to DELETE Restart Information ? %") &&
                      answeredYes(s, 3, "Are You SURE ??? %");
  (void)remove;
  resetScreen(s);
}

void emergencyQuit(Workbench& wb) { resetScreen(wb.screen); }

}  // namespace zv
