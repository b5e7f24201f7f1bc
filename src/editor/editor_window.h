#pragma once
// The windows: which lines each window shows (its top line and the fill rule), the cursor keys
// that move through them, the split into two windows, and the drawing of it all. Everything but
// the drawing works on the EditorState alone.

#include <cstdint>
#include <string_view>

#include "editor/editor_state.h"

namespace zv {

class Screen;

// The window's row (0-based) of the cursor's line; -1 when the line is not on the window.
int cursorRow(const EditorState& state, int window);
// The line on a row of the window (0 for a row below the last line).
int16_t lineAtRow(const EditorState& state, int window, int row);

// Makes the cursor's line visible (scrolling as little as needed) and applies the fill rule: when
// the text ends before the window is full, the top line moves back as far as the text allows.
void settleView(EditorState& state, int window);
// Shows the line: when it is not on the window, the window is redrawn with it on the top row.
void bringLineOnTop(EditorState& state, int window, int16_t slot);
// After Up, Down and the scrolls: the column at most the line's length + 1.
void clampColumn(EditorState& state, int window);

// The cursor keys of both windows: arrows, Home, End, PgUp, PgDn and their ctrl- forms, F5, F6,
// ctrl-Left, ctrl-Right. False for a code that is no cursor key.
bool moveCursor(EditorState& state, int code);

// alt-G: line n of the active window's text, column 1.
EditorMessage goToLine(EditorState& state, int n);

// F2: to window 2, creating text 2 and splitting the screen when needed.
EditorMessage enterWindow2(EditorState& state);
// F1: back to window 1.
void enterWindow1(EditorState& state);
// alt-F1: one window again (text 2 is kept).
void hideWindow2(EditorState& state);

// The screen row of a window's top row.
int windowTopRow(const EditorState& state, int window);

// Draws rows 1..22: the windows, the separators, the blank row below a full window; and the
// status column of row 23; then puts the cursor on its cell.
void drawWindows(Screen& screen, const EditorState& state);
void drawStatus(Screen& screen, const EditorState& state);
void placeCursor(Screen& screen, const EditorState& state);

}  // namespace zv
