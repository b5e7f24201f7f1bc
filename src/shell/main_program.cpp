/*
 * The help hook is set before start-up, so help works there too; a ConsoleClosed thrown in
 * start-up or the menu ends the run through emergencyQuit with 128 plus the signal.
 */
#include "shell/main_program.h"

#include "platform/console.h"
#include "shell/help.h"
#include "shell/quit_module.h"
#include "shell/start_up.h"
#include "workbench/workbench.h"

namespace zv {

int runMainProgram(Workbench& wb) {
  wb.screen.onHelp = [&wb](int topic) { showHelp(wb, topic); };
  try {
    startUp(wb);
    int16_t menuChoice = 1;
    for (;;) {
      menuChoice = mainMenu(wb, menuChoice);
      if (runMainMenuEntry(wb, menuChoice)) return 0;
    }
  } catch (const ConsoleClosed& closed) {
    emergencyQuit(wb);
    return 128 + closed.signal();
  }
}

}  // namespace zv
