/*
 * Shows a topic's help on a display page of its own, stopping for a key after each screenful.
 * Record 1 of the help file is an index that gives a topic's first text record. A text record
 * starts with the number of the next one and carries four lines, each followed by a control
 * character that may end the page or the topic. Both ways out of the shown help select the user's
 * page again.
 */
#include "shell/help.h"

#include <vector>

#include "platform/keys.h"
#include "platform/record_file.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

constexpr int kHelpPage = 3;

void noInformation(Screen& s) {
  const CursorPosition cursor = s.getCursor();
  s.showText(0, 24, 0, s.letter(), s.background(), "No Information Available%");
  s.waitFor(2);
  s.showText(-1, 24, 0, s.letter(), s.background(), " ");
  s.setCursor(cursor.row, cursor.col);
}

// The first text record of the topic, or 0.
int32_t firstRecordOf(HelpFile& file, int topic) {
  if (topic < 1 || topic > kHelpTopics) return 0;
  const auto index = file.record(1);
  if (!index) return 0;
  // Topics count from 1 and take two bytes each, so topic 3 is read at offset 4.
  return getLe16(&(*index)[static_cast<size_t>(2 * topic - 2)]);
}

// Waits for one key; true when it was alt-x.
bool waitForKey(Screen& s) {
  // The second read happens only after a 0, so an ordinary key is used up by one call and a
  // two-part key by two.
  return s.getRawKey() == 0 && s.getRawKey() == key::AltX;
}

}  // namespace

void showHelp(Workbench& wb, int topic) {
  Screen& s = wb.screen;
  int32_t next = firstRecordOf(wb.help, topic);
  // Checked before the page is switched, so a topic without text leaves the user's page in view
  // and just puts the message on it.
  if (next <= 0 || !wb.help.record(next)) {
    noInformation(s);
    return;
  }
  const int userPage = s.getVideoMode().page;
  s.setDisplayPage(kHelpPage);
  const int fg = s.letter();
  const int bg = s.background();
  s.clearScreen(fg, bg);

  // A link back to a record already shown ends the topic, so a damaged file cannot loop.
  std::vector<bool> seen(static_cast<size_t>(wb.help.recordCount()) + 1, false);
  int row = 0;
  bool finished = false;
  while (!finished) {
    std::optional<HelpRecord> rec;
    if (next > 0 && next < static_cast<int32_t>(seen.size()) && !seen[static_cast<size_t>(next)]) {
      seen[static_cast<size_t>(next)] = true;
      rec = wb.help.record(next);
    }
    if (!rec) break;  // a record beyond the end of the file ends the topic
    next = getLe16(rec->data());
    bool pageEnds = false;
    for (int line = 0; line < 4 && !finished; ++line) {
      // Skips the two-byte link and the earlier lines, each with its control character.
      const size_t start = 2 + static_cast<size_t>(line) * (kHelpLineChars + 1);
      for (int c = 0; c < kHelpLineChars; ++c) {
        const char shown[1] = {static_cast<char>((*rec)[start + static_cast<size_t>(c)])};
        s.showText(1, row, c, fg, bg, std::string_view(shown, 1));
      }
      const char control = static_cast<char>((*rec)[start + kHelpLineChars]);
      ++row;
      if (control == '^') {
        finished = true;
      } else if (control != ' ' || row == kScreenRows) {
        pageEnds = true;
      }
      if (line == 3 && next == 0) finished = true;
      if (pageEnds && !finished) {
        // The rows below the text are blanked, or the previous screenful would show through.
        for (int r = row; r < kScreenRows; ++r) s.showText(80, r, 0, fg, bg, " ");
        if (waitForKey(s)) {
          s.setDisplayPage(userPage);
          return;
        }
        row = 0;
        pageEnds = false;
      }
    }
  }
  for (int r = row; r < kScreenRows; ++r) s.showText(80, r, 0, fg, bg, " ");
  waitForKey(s);
  s.setDisplayPage(userPage);
}

}  // namespace zv
