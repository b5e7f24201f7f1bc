#include "shell/main_program.h"

#include "exchange/file_manager.h"
#include "executive/analysis_steps.h"
#include "modules/display_module.h"
#include "modules/edit_module.h"
#include "platform/console.h"
#include "shell/configuration.h"
#include "shell/help.h"
#include "shell/quit_module.h"
#include "shell/start_up.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

enum MenuEntry : int16_t { Display = 1, Edit, FileManager, Configuration, Analysis, QuitProgram };

void dispatch(Workbench& wb, int16_t choice) {
  switch (choice) {
    case Display:
      displayModule(wb);
      break;
    case Edit:
      // The command-file editor that CMD asks for is not there yet: back to the menu.
      editModule(wb);
      break;
    case FileManager:
      wb.problem.nameArgument.fill(' ');
      fileManager(wb, 0, wb.problem.nameArgument);
      break;
    case Configuration:
      configurationModule(wb);
      break;
    case Analysis:
      analysisModule(wb);
      break;
    default:
      break;
  }
}

}  // namespace

int runMainProgram(Workbench& wb) {
  wb.screen.onHelp = [&wb](int topic) { showHelp(wb, topic); };
  try {
    startUp(wb);
    int16_t menuChoice = 1;
    for (;;) {
      menuChoice = mainMenu(wb, menuChoice);
      if (menuChoice == QuitProgram) {
        if (quitModule(wb)) return 0;
        continue;
      }
      dispatch(wb, menuChoice);
    }
  } catch (const ConsoleClosed& closed) {
    emergencyQuit(wb);
    return 128 + closed.signal();
  }
}

}  // namespace zv
