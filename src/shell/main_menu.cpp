/*
 * Draws the main menu, turns keys into a choice from 1 to 6 and runs what the choice stands for.
 * One table holds the text, row and action of each entry, and its order gives the choice numbers,
 * so the result of mainMenu can go straight to runMainMenuEntry. Moving an entry in the table
 * therefore renumbers the choices.
 */
#include <array>
#include <string>

#include "editor/command_file_editor.h"
#include "exchange/file_manager.h"
#include "executive/analysis_steps.h"
#include "modules/display_module.h"
#include "modules/edit_module.h"
#include "platform/keys.h"
#include "shell/configuration.h"
#include "shell/main_program.h"
#include "shell/quit_module.h"
#include "screen/choice_list.h"
#include "screen/help_topic.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

// The main menu, written once: the drawing, the hot keys and the dispatch all come from it.
struct MainMenuEntry {
  ChoiceEntry choice;  // its text (the first letter the hot key) and its row
  // What choosing it does; true when the run is to end.
  bool (*run)(Workbench& wb);
};

constexpr std::array<MainMenuEntry, 6> kMainMenu = {{
    {{"Display%", 4},
     [](Workbench& wb) {
       displayModule(wb);
       return false;
     }},
    {{"Edit%", 6},
     [](Workbench& wb) {
       // The edit module only reports that the command file is wanted; its editor starts here,
       // once the module has returned.
       if (editModule(wb) == EditOutcome::EditCommandFile) commandFileEditor(wb);
       return false;
     }},
    {{"File Manager%", 8},
     [](Workbench& wb) {
       // Blanked first, so that no name left there earlier reaches the file manager.
       wb.problem.nameArgument.fill(' ');
       fileManager(wb, 0, wb.problem.nameArgument);
       return false;
     }},
    {{"Configuration%", 10},
     [](Workbench& wb) {
       configurationModule(wb);
       return false;
     }},
    {{"Analysis%", 12},
     [](Workbench& wb) {
       analysisModule(wb);
       return false;
     }},
    {{"Quit Program%", 14}, [](Workbench& wb) { return quitModule(wb); }},
}};

// Copies the entries index by index, so that the entry at k keeps choice number k + 1.
constexpr std::array<ChoiceEntry, kMainMenu.size()> choicesOf(const std::array<MainMenuEntry, 6>& menu) {
  std::array<ChoiceEntry, kMainMenu.size()> choices{};
  for (size_t k = 0; k < menu.size(); ++k) choices[k] = menu[k].choice;
  return choices;
}
constexpr std::array<ChoiceEntry, kMainMenu.size()> kEntries = choicesOf(kMainMenu);
constexpr int kMenuColumn = 18;

}  // namespace

int16_t mainMenu(Workbench& wb, int16_t menuChoice) {
  Screen& s = wb.screen;
  const int fg = s.letter();
  const int bg = s.background();
  s.clearScreen(fg, bg);
  s.showText(0, 0, 0, fg, bg, std::string(" Select Main Option for Problem : ") + std::string(wb.problem.pid()) + "%");
  s.showText(0, 24, 4, fg, bg, "ZEB/vora  Matrix Workbench for Engineers     Version 1.0%");
  // A first choice outside 1 to 6 highlights entry 1.
  ChoiceList menu(kEntries, kMenuColumn,
                  menuChoice < 1 || menuChoice > static_cast<int16_t>(kEntries.size()) ? int16_t{1} : menuChoice);
  menu.draw(s);
  for (;;) {
    menu.placeCursor(s, 0);
    char ch = 0;
    int16_t code = 0;
    const KeyOutcome outcome = s.readKey(ch, code, help_topic::MainMenu);
    if (outcome == KeyOutcome::Character) {
      // A hot key picks its entry; any other character picks the highlighted one.
      const int16_t hot = menu.hotKey(ch);
      return hot != 0 ? hot : menu.current();
    }
    // Enter moves the highlight as Down does and chooses nothing; a choice takes a character key.
    // Any other code just leads to the next read.
    if (code == key::Enter || code == key::Down) menu.next(s);
    if (code == key::Up) menu.previous(s);
  }
}

bool runMainMenuEntry(Workbench& wb, int16_t choice) {
  // The choice becomes an index, so one outside the table is turned away here; it does nothing and
  // the run goes on.
  if (choice < 1 || choice > static_cast<int16_t>(kMainMenu.size())) return false;
  return kMainMenu[static_cast<size_t>(choice - 1)].run(wb);
}

}  // namespace zv
