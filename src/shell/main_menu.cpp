#include <array>
#include <string>

#include "platform/keys.h"
#include "shell/main_program.h"
#include "shell/screen/choice_list.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

constexpr std::array<ChoiceEntry, 6> kEntries = {{{"Display%", 4},
                                                  {"Edit%", 6},
                                                  {"File Manager%", 8},
                                                  {"Configuration%", 10},
                                                  {"Analysis%", 12},
                                                  {"Quit Program%", 14}}};
constexpr int kMenuColumn = 18;
constexpr int kMainMenuHelp = 1;

}  // namespace

int16_t mainMenu(Workbench& wb, int16_t menuChoice) {
  Screen& s = wb.screen;
  const int fg = s.letter();
  const int bg = s.background();
  s.clearScreen(fg, bg);
  s.showText(0, 0, 0, fg, bg, std::string(" Select Main Option for Problem : ") + std::string(wb.problem.pid()) + "%");
  s.showText(0, 24, 4, fg, bg, "ZEB/vora  Matrix Workbench for Engineers     Version 1.0%");
  ChoiceList menu(kEntries, kMenuColumn, menuChoice < 1 || menuChoice > 6 ? int16_t{1} : menuChoice);
  menu.draw(s);
  for (;;) {
    menu.placeCursor(s, 0);
    char ch = 0;
    int16_t code = 0;
    const KeyOutcome outcome = s.readKey(ch, code, kMainMenuHelp);
    if (outcome == KeyOutcome::Character) {
      // A hot key picks its entry; any other character picks the highlighted one.
      const int16_t hot = menu.hotKey(ch);
      return hot != 0 ? hot : menu.current();
    }
    if (code == key::Enter || code == key::Down) menu.next(s);
    if (code == key::Up) menu.previous(s);
  }
}

}  // namespace zv
