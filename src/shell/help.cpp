#include "shell/help.h"

#include "workbench.h"

namespace zv {

void showHelp(Workbench& wb, int topic) {
  (void)topic;
  Screen& s = wb.screen;
  const CursorPosition cursor = s.getCursor();
  s.showText(0, 24, 0, s.letter(), s.background(), "No Information Available%");
  s.waitFor(2);
  s.showText(-1, 24, 0, s.letter(), s.background(), " ");
  s.setCursor(cursor.row, cursor.col);
}

}  // namespace zv
