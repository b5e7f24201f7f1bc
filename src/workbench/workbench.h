#pragma once
// Everything that lasts for the whole run, in one object the main program creates and hands to
// every module by reference. There is no other shared state.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "platform/console.h"
#include "platform/file_layer.h"
#include "platform/help_file.h"
#include "platform/machine_memory.h"
#include "platform/problem_lock.h"
#include "screen/config_settings.h"
#include "screen/screen.h"
#include "store/problem_state.h"
#include "store/residency.h"
#include "store/store.h"
#include "store/store_context.h"
#include "workbench/executive_state.h"
#include "workbench/generation_parameters.h"
#include "workbench/scalar_table.h"

namespace zv {

struct Workbench {
  Workbench(Console& con, std::filesystem::path directory)
      : console(con), screen(con, config), workDir(std::move(directory)) {}
  Workbench(const Workbench&) = delete;
  Workbench& operator=(const Workbench&) = delete;

  Console& console;
  ConfigSettings config;
  Screen screen;
  ProblemState problem;
  Store store;
  HelpFile help;                    // open for the whole run
  GenerationParameters generation;  // what the generation menu last used
  ExecutiveState executive;         // the command language's run mode, window and operand slots
  ScalarTable scalars;              // the command language's scalar variables, kept for the run
  ProblemLock problemLock;          // held on PID.LCK while the problem is open
  // Every file the program opens is resolved against this directory.
  std::filesystem::path workDir;
  // Where the installed data files (the help file) are, after the working directory.
  std::vector<std::filesystem::path> dataDirectories;
  // The pool size the command line asks for (--pool); none: the size PID.RST remembers, else 5000.
  std::optional<int32_t> poolSizeAsked;
  // The most memory this machine gives the program, in bytes: a pool that needs more is not made.
  uint64_t machineMemory = machineMemoryBytes();
  // The calls that change files on disk: the system's, unless a test hands in its own.
  FileLayer systemFiles;
  FileLayer* fileLayer = &systemFiles;
  FileLayer& files() { return *fileLayer; }

  // The parts the store works with: every store function takes a StoreContext, so a Workbench
  // is passed to them as it is.
  StoreContext storeContext() { return {store, screen, problem, workDir, config, console, *fileLayer}; }
  operator StoreContext() { return storeContext(); }  // NOLINT(google-explicit-constructor)
};

// The residency calls on a Workbench, which the modules hold (overloads, so the conversion to a
// StoreContext is not needed at each call).
inline LoadResult bringIntoMemory(Workbench& wb, int16_t slot, bool pin, std::span<int32_t> pointers = {}) {
  return bringIntoMemory(wb.storeContext(), slot, pin, pointers);
}
inline bool saveAndReleaseAll(Workbench& wb) { return saveAndReleaseAll(wb.storeContext()); }

}  // namespace zv
