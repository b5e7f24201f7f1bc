/*
 * The table from editorKeys() is walked entry by entry: codes must be unique, and keys that have
 * no effect in a given state must leave the text and the change flag alone. runEditorKey takes the
 * codes directly, so the table needs no key script.
 */
#include "editor/editor_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "editor_harness.h"

namespace zv {
namespace {

using Lines = std::vector<std::string>;

TEST(EditorKeys, EachKeyIsInTheTableOnce) {
  std::set<int16_t> codes;
  // insert gives false in second for a code already seen.
  for (const EditorKey& k : editorKeys()) EXPECT_TRUE(codes.insert(k.code).second) << k.code;
}

// Every key that changes text works in window 1 only: in window 2 neither it nor typing changes
// anything.
TEST(EditorKeys, TextKeysDoNothingInWindowTwo) {
  test::EditorHarness h({"1"});
  h.t.dir.write("T.TXT", "A+B\nCD\n");
  // F6 leaves the cursor just after A+B, where a wrongly allowed join with CD would show up too.
  h.run("<F2><F3>T.TXT<Enter><F6>");
  const Lines before = h.lines(2);
  ASSERT_EQ(before, (Lines{"A+B", "CD"}));
  for (const EditorKey& k : editorKeys()) {
    if (k.windows != KeyWindows::FirstOnly) continue;
    SCOPED_TRACE(k.action);
    EXPECT_EQ(runEditorKey(h.session, k.code), EditorMessage::None);
  }
  h.run("XY<BS>");
  EXPECT_EQ(h.lines(2), before);
  EXPECT_EQ(h.lines(1), (Lines{"1"}));
  EXPECT_FALSE(h.state->changed);
}

TEST(EditorKeys, KeysWithoutActionChangeNothing) {
  test::EditorHarness h({"A+B", "CD"});
  h.cursor(1, 2);
  for (const EditorKey& k : editorKeys()) {
    if (k.handler != nullptr) continue;
    SCOPED_TRACE(k.code);
    EXPECT_EQ(runEditorKey(h.session, k.code), EditorMessage::None);
  }
  EXPECT_EQ(h.lines(), (Lines{"A+B", "CD"}));
  EXPECT_EQ(h.cursorLine(), 1);
  EXPECT_EQ(h.column(), 2);
  EXPECT_FALSE(h.state->changed);
}

}  // namespace
}  // namespace zv
