/*
 * Checks the help display and the file behind it. One group of tests builds small help files with
 * HelpFixture, writes them to a bench's directory and runs showHelp on scripted keys, then looks
 * at the console's pages, cursor and key counts. The other group opens the built help file and
 * checks its titles, page ends and key names. A display that wants more keys than were scripted
 * throws KeysExhausted, which leaves the page it was waiting on in place for inspection.
 */
#include "shell/help.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>

#include "editor/editor_keys.h"
#include "platform/keys.h"
#include "support/store_fixtures.h"

namespace zv {
namespace {

// A help file put together record by record: index entries and text records of four lines.
class HelpFixture {
 public:
  // Record 1 is the index; its zero entries mean that a topic has no text until index() names a
  // record.
  HelpFixture() : bytes_(256, '\0') {}
  // Topics count from 1 at two bytes each, so topic 3 sits at bytes 4 and 5, and topic 128 is the
  // last that fits in the index record.
  void index(int topic, int record) { put16(static_cast<size_t>(2 * topic - 2), record); }
  // Appends a text record; returns its number.
  int text(int link, std::array<std::pair<std::string, char>, 4> lines) {
    std::string r(256, ' ');
    r[0] = static_cast<char>(link & 0xFF);
    r[1] = static_cast<char>(link >> 8);
    for (size_t k = 0; k < 4; ++k) {
      // Replaces as many blanks as the text is long, so the record stays at 256 bytes. A text may
      // have at most 62 characters, because the 63rd place is the line's flag: line k = 1 starts
      // at 65 and its flag is at 127.
      r.replace(2 + k * 63, lines[k].first.size(), lines[k].first);
      // A '*' ends the page after this line, a '^' ends the topic, and a blank lets the text run
      // on.
      r[2 + k * 63 + 62] = lines[k].second;
    }
    bytes_ += r;
    // The index counts as a record, so the first text appended is number 2. Links and index
    // entries use these numbers.
    return static_cast<int>(bytes_.size() / 256);
  }
  const std::string& bytes() const { return bytes_; }

 private:
  void put16(size_t at, int v) {
    bytes_[at] = static_cast<char>(v & 0xFF);
    bytes_[at + 1] = static_cast<char>(v >> 8);
  }
  std::string bytes_;
};

class HelpTest : public ::testing::Test {
 protected:
  void install(const HelpFixture& f) {
    t.dir.write("ZEBVORA.HLP", f.bytes());
    // A failed ASSERT here leaves only install(), and the calling test goes on.
    ASSERT_TRUE(t.wb.help.open({t.dir.path()}));
  }
  // The help page as the user saw it when the help waited for its n-th key.
  std::string helpRow(int r) const { return t.console.rowTrimmed(r, 3); }
  test::TestBench t;
};

TEST_F(HelpTest, PagesWaitForAKeyAndTheScreenComesBack) {
  HelpFixture f;
  f.index(2, 2);
  // Page two starts in this record and runs on through link 3 into the next one.
  f.text(3, {{{"Page one, line one", ' '}, {"line two", '*'}, {"Page two", ' '}, {"more", ' '}}});
  f.text(0, {{{"last line", '^'}, {"never shown", ' '}, {"", ' '}, {"", ' '}}});
  install(f);
  t.wb.screen.showText(0, 5, 5, 7, 0, "user screen%");
  t.wb.screen.setCursor(7, 9);
  t.console.type("a");
  EXPECT_THROW(showHelp(t.wb, 2), KeysExhausted);  // waiting on page two
  EXPECT_EQ(t.console.visiblePage(), 3);
  EXPECT_EQ(helpRow(0), "Page two");
  EXPECT_EQ(helpRow(1), "more");
  EXPECT_EQ(helpRow(2), "last line");
  EXPECT_EQ(helpRow(3), "");
  EXPECT_EQ(t.console.keysRead(), 1);

  test::TestBench again;
  again.dir.write("ZEBVORA.HLP", f.bytes());
  ASSERT_TRUE(again.wb.help.open({again.dir.path()}));
  again.wb.screen.showText(0, 5, 5, 7, 0, "user screen%");
  again.wb.screen.setCursor(7, 9);
  // With a second key the topic runs to its end, so the return to page 0 with its text and cursor
  // can be checked. A special key turns the page as a letter does.
  again.console.type("a").press(key::Down);
  showHelp(again.wb, 2);
  EXPECT_EQ(again.console.visiblePage(), 0);
  EXPECT_EQ(again.row(5), "     user screen");
  EXPECT_EQ(again.console.cursor().row, 7);
  EXPECT_EQ(again.console.cursor().col, 9);
  EXPECT_EQ(again.console.pendingKeys(), 0u);
}

TEST_F(HelpTest, ALinkOfZeroAfterTheFourthLineEndsTheTopic) {
  HelpFixture f;
  f.index(1, 2);
  // No line has a flag, so only the link of 0 can end the topic, and the page still waits for its
  // one key.
  f.text(0, {{{"a", ' '}, {"b", ' '}, {"c", ' '}, {"d", ' '}}});
  install(f);
  t.console.type("x");
  showHelp(t.wb, 1);
  EXPECT_EQ(t.console.keysRead(), 1);
  EXPECT_EQ(t.console.rowTrimmed(3, 3), "d");
}

TEST_F(HelpTest, AltXLeavesAtOnce) {
  HelpFixture f;
  f.index(1, 2);
  f.text(0, {{{"one", '*'}, {"two", '*'}, {"three", '^'}, {"", ' '}}});
  install(f);
  t.console.alt('x');
  showHelp(t.wb, 1);
  EXPECT_EQ(t.console.visiblePage(), 0);
  // A single alt-x counts as two reads, so 2 means that only the first page waited.
  EXPECT_EQ(t.console.keysRead(), 2);
  // Three pages take three keys.
  t.console.type("123");
  showHelp(t.wb, 1);
  EXPECT_EQ(t.console.pendingKeys(), 0u);
}

TEST_F(HelpTest, TopicsWithoutHelpSayNoInformation) {
  HelpFixture f;
  f.index(1, 2);
  f.index(3, 9);  // beyond the end of the file
  f.text(0, {{{"x", '^'}, {"", ' '}, {"", ' '}, {"", ' '}}});
  install(f);
  // Topic 2 has a zero entry, topic 3 points past the last record, and topic 200 would need bytes
  // 398 and 399, past the end of the index.
  for (int topic : {2, 3, 200}) {
    showHelp(t.wb, topic);
    EXPECT_EQ(MemoryConsole::rowOf(t.console.screensAtSleeps().back(), 24).substr(0, 25), "No Information Available ");
    EXPECT_EQ(t.console.visiblePage(), 0);
  }
  test::TestBench none;  // no help file at all
  showHelp(none.wb, 1);
  EXPECT_EQ(none.console.elapsedHundredths(), 200);
}

TEST_F(HelpTest, ALoopingLinkEndsTheTopic) {
  HelpFixture f;
  f.index(1, 2);
  f.text(3, {{{"first", ' '}, {"", ' '}, {"", ' '}, {"", ' '}}});
  // Records 2 and 3 link to each other. With one key scripted, a second wait would throw, so the
  // topic has to end after a single page.
  f.text(2, {{{"second", ' '}, {"", ' '}, {"", ' '}, {"", ' '}}});
  install(f);
  t.console.type("k");
  showHelp(t.wb, 1);
  EXPECT_EQ(t.console.pendingKeys(), 0u);
  // Blank lines take up rows too: the first record fills rows 0 to 3.
  EXPECT_EQ(t.console.rowTrimmed(4, 3), "second");
}

TEST(BuiltHelpFile, HoldsEveryTopicOfTheProgram) {
  const char* titles[] = {"MAIN MENU",      "DISPLAY MODULE",      "MATRIX PAGE VIEW",           "GENERATION MENU",
                          "ELEMENT EDITOR", "COMMAND FILE EDITOR", "FILE MANAGER",               "CONFIGURATION",
                          "EDIT MODULE",    "EXECUTIVE SELECTION", "COMMAND LINE (DEMAND MODE)", "PROBLEM IDENTIFICATION",
                          "STEP MODE",      "PLOT DOMAIN DEFINITION"};
  for (int topic = 1; topic <= 14; ++topic) {
    test::TestBench t;
    ASSERT_TRUE(t.wb.help.open({ZV_BUILT_HELP_DIR}));
    t.console.keys(std::string(10, ' '));
    showHelp(t.wb, topic);
    // Every page took one key, and the topic ended well before ten.
    EXPECT_GT(t.console.keysRead(), 0) << topic;
    EXPECT_GT(t.console.pendingKeys(), 0u) << topic << ": the topic did not end";
    EXPECT_EQ(t.console.visiblePage(), 0);
    t.wb.help.close();
    // A bench without keys stops at the first page, where the title can be read.
    test::TestBench first;
    ASSERT_TRUE(first.wb.help.open({ZV_BUILT_HELP_DIR}));
    EXPECT_THROW(showHelp(first.wb, topic), KeysExhausted);
    EXPECT_EQ(first.console.rowTrimmed(0, 3), titles[topic - 1]) << topic;
  }
}

// The generation menu and Quit Program ask for the same topic: its first page serves both.
TEST(BuiltHelpFile, TheSharedTopicsFirstPageServesGenerationAndQuit) {
  test::TestBench t;
  ASSERT_TRUE(t.wb.help.open({ZV_BUILT_HELP_DIR}));
  EXPECT_THROW(showHelp(t.wb, 4), KeysExhausted);  // waiting on the first page
  int quitRow = -1;
  for (int r = 1; r < kScreenRows; ++r)
    if (t.console.rowTrimmed(r, 3) == "QUIT PROGRAM") quitRow = r;
  EXPECT_EQ(t.console.rowTrimmed(0, 3), "GENERATION MENU");
  ASSERT_GT(quitRow, 0) << "the first page says nothing of Quit Program";
  bool asksDelete = false;
  // Searching from the heading down keeps a match in the generation text above it from counting.
  for (int r = quitRow; r < kScreenRows; ++r)
    asksDelete = asksDelete || t.console.rowTrimmed(r, 3).find("DELETE Restart Information") != std::string::npos;
  EXPECT_TRUE(asksDelete);
}

// The words of a topic's text, as separated by blanks and commas, read record by record.
std::set<std::string> topicWords(HelpFile& help, int topic) {
  std::set<std::string> words;
  const std::optional<HelpRecord> index = help.record(1);
  if (!index) return words;
  // Entries are stored low byte first, and the topic must lie in 1 to 128.
  int n = (*index)[static_cast<size_t>(2 * topic - 2)] | ((*index)[static_cast<size_t>(2 * topic - 1)] << 8);
  // Counting records against the file's total stops a looping link from running forever.
  for (int records = 0; n != 0 && records < help.recordCount(); ++records) {
    const std::optional<HelpRecord> r = help.record(n);
    if (!r) break;
    for (size_t k = 0; k < 4; ++k) {
      const auto* line = reinterpret_cast<const char*>(r->data() + 2 + k * 63);
      std::string text(line, kHelpLineChars);
      // Slashes stay, so "ctrl-PgUp/PgDn" remains one word, as editorHelpName() spells it.
      std::replace(text.begin(), text.end(), ',', ' ');
      std::istringstream in(text);
      for (std::string word; in >> word;) words.insert(word);
      // The flag follows the text directly. It is tested after the line's words are taken, since
      // the closing line still belongs to the topic.
      if (line[kHelpLineChars] == '^') return words;
    }
    n = (*r)[0] | ((*r)[1] << 8);
  }
  return words;
}

// An editor key as its help page writes it; empty for a key it has no name for.
std::string editorHelpName(int code) {
  const std::pair<int, std::string_view> named[] = {{key::Up, "arrows"},
                                                    {key::Down, "arrows"},
                                                    {key::Left, "arrows"},
                                                    {key::Right, "arrows"},
                                                    {key::Home, "Home"},
                                                    {key::End, "End"},
                                                    {key::PgUp, "PgUp"},
                                                    {key::PgDn, "PgDn"},
                                                    {key::CtrlPgUp, "ctrl-PgUp/PgDn"},
                                                    {key::CtrlPgDn, "ctrl-PgUp/PgDn"},
                                                    {key::CtrlHome, "ctrl-Home/End"},
                                                    {key::CtrlEnd, "ctrl-Home/End"},
                                                    {key::CtrlLeft, "ctrl-Left/Right"},
                                                    {key::CtrlRight, "ctrl-Left/Right"},
                                                    {key::Insert, "Ins"},
                                                    {key::Backspace, "Backspace"},
                                                    {key::Delete, "Del"},
                                                    {key::Enter, "Enter"},
                                                    {key::AltX, "alt-x"}};
  // The table goes first so that alt-x keeps its small letter; the loop over the alphabet would
  // give "alt-X".
  for (const auto& [c, name] : named)
    if (c == code) return std::string(name);
  if (code >= key::F1 && code <= key::F10) return "F" + std::to_string(code - key::F1 + 1);
  if (code >= key::AltF1 && code < key::AltF1 + 10) return "alt-F" + std::to_string(code - key::AltF1 + 1);
  for (char c = 'A'; c <= 'Z'; ++c)
    if (key::altLetter(c) == code) return std::string("alt-") + c;
  return "";
}

TEST(BuiltHelpFile, TheEditorsHelpNamesEveryKeyThatDoesSomething) {
  HelpFile help;
  ASSERT_TRUE(help.open({ZV_BUILT_HELP_DIR}));
  const std::set<std::string> words = topicWords(help, kEditorHelpTopic);
  ASSERT_TRUE(words.count("EDITOR") != 0);
  for (const EditorKey& k : editorKeys()) {
    // Keys without a handler do nothing, so the help need not name them.
    if (k.handler == nullptr) continue;
    const std::string name = editorHelpName(k.code);
    // A key given a handler also needs a name in editorHelpName(), or the test stops here.
    ASSERT_FALSE(name.empty()) << "key " << k.code << " (" << k.action << ") has no name";
    EXPECT_TRUE(words.count(name) != 0) << name << " (" << k.action << ") is not in the help";
  }
}

}  // namespace
}  // namespace zv
