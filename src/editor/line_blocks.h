#pragma once
// The marked block of lines: marking (F8, alt-K), copy (alt-C), move (alt-M), delete (alt-F7),
// and the rule that a block belongs to the window it was marked in. Also reading a file's lines
// into a window (F3). Membership of the block is decided by walking from the first mark to the
// second; each line's `marked` flag only follows it for drawing.

#include <cstdint>
#include <string>
#include <vector>

#include "editor/editor_state.h"

namespace zv {

// The lines of the block in order; empty without a complete block.
std::vector<int16_t> blockLines(const EditorState& state);
bool inBlock(const EditorState& state, int16_t slot);
// Sets each line's marked flag and the block size from the marks.
void refreshMarks(EditorState& state);
// Removes the marks (and the highlight) of the block, whole or half set.
void clearBlock(EditorState& state);
// Before a line goes away: a block that it belongs to (or that it is a mark of) is unmarked.
void unmarkIfMember(EditorState& state, int16_t slot);

EditorMessage markLine(EditorState& state);
// Copy and move put the block below the cursor's line; a cursor on a line of the block is a bad
// target for both.
EditorMessage copyBlock(EditorState& state);
EditorMessage moveBlock(EditorState& state);
EditorMessage deleteBlock(EditorState& state);

// F3 with the lines of the file (as loading reads them): below the cursor's line in window 1,
// replacing text 2 in window 2.
EditorMessage readIntoWindow(EditorState& state, const std::vector<std::string>& lines);

}  // namespace zv
