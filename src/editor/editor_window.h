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

// The cursor keys of both windows, one function each, on the active window.
// Up, Down: a line up or down; at the window's edge it scrolls by that line; the column clamped.
void cursorUp(EditorState& state);
void cursorDown(EditorState& state);
// Left: a column left, not below 1. Right: a column right, up to the line's length + 1 and 80.
void cursorLeft(EditorState& state);
void cursorRight(EditorState& state);
// Home: the text's first line at its first non-blank. End: the text's last line at its end, the
// window filled so that the line is on its bottom row.
void cursorToFirstLine(EditorState& state);
void cursorToLastLine(EditorState& state);
// PgUp, ctrl-PgUp: unless the first line is on the top row, the window starts a window (half a
// window) further back. PgDn, ctrl-PgDn: when the window is full and a line follows its last, the
// window starts with that line (with the line on its middle row). All four keep the cursor's row
// and column.
void windowBack(EditorState& state);
void halfWindowBack(EditorState& state);
void windowOn(EditorState& state);
void halfWindowOn(EditorState& state);
// ctrl-Home: the top row's line at its first non-blank. ctrl-End: the bottom row's line (the last
// line when the window is not full) at its end.
void cursorToTopRow(EditorState& state);
void cursorToBottomRow(EditorState& state);
// F5, F6: the first non-blank, the end of the cursor's line.
void cursorToFirstNonBlank(EditorState& state);
void cursorToLineEnd(EditorState& state);
// ctrl-Left, ctrl-Right: the previous and the next word start (text_motions).
void cursorToPreviousWord(EditorState& state);
void cursorToNextWord(EditorState& state);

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
