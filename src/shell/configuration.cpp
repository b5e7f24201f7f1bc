#include "shell/configuration.h"

#include <array>
#include <string>

#include "format/formatter.h"
#include "platform/keys.h"
#include "platform/scope_exit.h"
#include "screen/help_topic.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

constexpr int kValueColumn = 20;
constexpr int kPoolRow = 8;
constexpr char kFormFeed = 12;

struct Field {
  std::string_view label;
  int16_t low, high;
};

constexpr std::array<Field, 5> kFields = {{{"Letter Color%", 0, 15},
                                           {"Background Color%", 0, 7},
                                           {"Lines per Page%", 10, 60},
                                           {"Columns per Page%", 40, 132},
                                           {"Form Feed Char.%", 1, 2}}};

struct Working {
  std::array<int16_t, 5> value{};  // the four numbers, then the form-feed choice 1 or 2
};

void drawValues(Screen& s, const Working& w) {
  static const Format number("(I4'%')");
  static const Format choice("(A4,'%')");
  for (int n = 1; n <= 4; ++n)
    s.showText(0, n + 1, kValueColumn, s.background(), s.letter(),
               formatLine(number, {w.value[static_cast<size_t>(n - 1)]}));
  s.showText(0, 6, kValueColumn, s.background(), s.letter(),
             formatLine(choice, {std::string_view(w.value[4] == 1 ? " 1" : "FF")}));
}

// The form's values become the settings. Equal letter and background colours are never taken:
// the old colours stay then.
void takeValues(Workbench& wb, const Working& w) {
  if (w.value[0] != w.value[1]) {
    wb.config.letterColour = w.value[0];
    wb.config.backgroundColour = w.value[1];
  }
  wb.config.linesPerPage = w.value[2];
  wb.config.columnsPerPage = w.value[3];
  wb.problem.formFeedChar = w.value[4] == 1 ? '1' : kFormFeed;
}

// Enter and Down go to the next field, Up to the previous one, both around the ends.
void move(int& current, int code) {
  if (code == key::Enter || code == key::Down) current = current % 5 + 1;
  if (code == key::Up) current = current == 1 ? 5 : current - 1;
}

}  // namespace

void configurationModule(Workbench& wb) {
  Screen& s = wb.screen;
  Working w;
  w.value = {wb.config.letterColour, wb.config.backgroundColour, wb.config.linesPerPage, wb.config.columnsPerPage,
             static_cast<int16_t>(wb.problem.formFeedChar == '1' ? 1 : 2)};
  s.clearScreen(s.letter(), s.background());
  s.showText(0, 0, 0, s.letter(), s.background(), "Configuration Menu%");
  for (int n = 1; n <= 5; ++n)
    s.showText(0, n + 1, 1, s.letter(), s.background(), kFields[static_cast<size_t>(n - 1)].label);
  drawValues(s, w);
  // The pool's size is fixed when the problem opens (--pool): shown, never a field of the form.
  s.showText(0, kPoolRow, 1, s.letter(), s.background(), "Pool size%");
  s.showText(0, kPoolRow, kValueColumn, s.letter(), s.background(), std::to_string(wb.store.pool.size()) + "%");
  // A hang-up while the form is open keeps what was typed, as leaving it would.
  ScopeExit takeOnHangUp([&] { takeValues(wb, w); });

  int current = 1;
  for (;;) {
    s.setCursor(current + 1, kValueColumn);
    char ch = 0;
    int16_t code = 0;
    const KeyOutcome outcome = s.readKey(ch, code, help_topic::Configuration);
    bool leave = outcome == KeyOutcome::Abort || (outcome == KeyOutcome::Character && ch == ' ');
    if (outcome == KeyOutcome::Special) {
      if ((code == key::Left || code == key::Right) && current == 5) {
        w.value[4] = static_cast<int16_t>(3 - w.value[4]);
        drawValues(s, w);
      }
      move(current, code);
    } else if (outcome == KeyOutcome::Character && !leave && current <= 4) {
      s.promptField(field::Clear, current + 1, kValueColumn, "", ' ', s.background(), s.letter(),
                    help_topic::Configuration, -4);
      // A number out of range is dropped without a word; the old value stays. A hang-up takes a
      // number being typed the same way, before the form's values are taken.
      const auto takeNumber = [&w, current](const FieldResult& typed) {
        const Field& fd = kFields[static_cast<size_t>(current - 1)];
        if (typed.intValue >= fd.low && typed.intValue <= fd.high)
          w.value[static_cast<size_t>(current - 1)] = typed.intValue;
      };
      const FieldResult f = s.promptField(field::IntegerNoPrompt, current + 1, kValueColumn - 1, "", ch, s.background(),
                                          s.letter(), help_topic::Configuration, 0, takeNumber);
      if (!f.aborted) takeNumber(f);
      drawValues(s, w);
      if (!f.aborted) move(current, f.endKey);
    }
    if (!leave) continue;
    if (w.value[0] == w.value[1]) {
      s.beep();
      s.showText(0, 24, 0, s.letter(), s.background(), "LETTER AND BACKGROUND SHOULD NOT BE SAME COLOR%");
      s.waitFor(3);
      s.showText(-1, 24, 0, s.letter(), s.background(), " ");
      continue;
    }
    takeOnHangUp.dismiss();
    takeValues(wb, w);
    s.setBorderColour(wb.config.backgroundColour);
    return;
  }
}

}  // namespace zv
