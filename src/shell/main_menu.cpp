#include <array>
#include <string>

#include "platform/keys.h"
#include "shell/main_program.h"
#include "workbench.h"

namespace zv {

namespace {

struct MenuEntry {
  std::string_view text;
  int row;
};

constexpr std::array<MenuEntry, 6> kEntries = {{{"Display%", 4},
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
  for (const MenuEntry& e : kEntries) s.showText(0, e.row, kMenuColumn, fg, bg, e.text);

  int choice = menuChoice < 1 || menuChoice > 6 ? 1 : menuChoice;
  for (;;) {
    const MenuEntry& current = kEntries[static_cast<size_t>(choice - 1)];
    s.showText(0, current.row, kMenuColumn, bg, fg, current.text);
    char ch = 0;
    int16_t code = 0;
    const KeyOutcome outcome = s.readKey(ch, code, kMainMenuHelp);
    if (outcome == KeyOutcome::Character) {
      // A hot key picks its entry; any other character picks the highlighted one.
      for (size_t i = 0; i < kEntries.size(); ++i)
        if (kEntries[i].text.front() == ch) return static_cast<int16_t>(i + 1);
      return static_cast<int16_t>(choice);
    }
    s.showText(0, current.row, kMenuColumn, fg, bg, current.text);
    if (code == key::Enter || code == key::Down) {
      choice = choice % 6 + 1;
    } else if (code == key::Up) {
      choice = choice == 1 ? 6 : choice - 1;
    }
  }
}

}  // namespace zv
