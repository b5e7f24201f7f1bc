#pragma once
// The Edit module: the grid of matrix names beside the options NEW (name a matrix and generate
// it) and CMD (edit the command file); a chosen name opens the element editor.

namespace zv {

struct Workbench;

enum class EditOutcome {
  BackToMenu,       // alt-x, or no memory for the matrix to be edited
  EditCommandFile,  // the user asked for the command-file editor
};

EditOutcome editModule(Workbench& wb);

}  // namespace zv
