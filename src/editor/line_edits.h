#pragma once
// The edits of text 1 at the cursor: typing in insert and overwrite mode, Backspace, Del and its
// joins, Enter's three cases, and the line and word commands (alt-A, alt-B, F9/alt-D, alt-V,
// alt-F9, alt-F5, alt-F6). Each works on the active window's text and cursor and sets changed.

#include "editor/editor_state.h"

namespace zv {

void typeCharacter(EditorState& state, char ch);
void backspace(EditorState& state);
EditorMessage deleteKey(EditorState& state);
EditorMessage enterKey(EditorState& state);

EditorMessage insertLineAbove(EditorState& state);
EditorMessage insertLineBelow(EditorState& state);
// F9 / alt-D: the cursor's line onto the deleted-line stack (the only line of a text is emptied).
void deleteLine(EditorState& state);
EditorMessage restoreLine(EditorState& state);
void blankToEnd(EditorState& state);
void deleteWordBefore(EditorState& state);
void deleteWordUnder(EditorState& state);

}  // namespace zv
