/*
 * Packs the console's date and time into six-digit stamps in StoreState and turns such stamps back
 * into text. The other helpers prepare screen text, in which % ends a message.
 */
#include "store/store_services.h"

#include <algorithm>
#include <cstdio>

#include "platform/console.h"
#include "screen/screen.h"
#include "store/store.h"

namespace zv {

void stampNow(StoreContext ctx, int which) {
  StoreState& st = ctx.store.state;
  // One reading serves both stamps, so date and time belong to the same moment.
  const ClockReading now = ctx.console.now();
  if (which == 1 || which == 3) {
    st.clockMonth = static_cast<int16_t>(now.month);
    st.clockDay = static_cast<int16_t>(now.day);
    st.clockYear = static_cast<int16_t>(now.year);
    // Two digits of the year: year - 1900 would run into the day digits from 2000 on.
    st.dateStamp = now.month * 10000 + now.day * 100 + now.year % 100;
  }
  if (which == 2 || which == 3) {
    st.clockHour = static_cast<int16_t>(now.hour);
    st.clockMinute = static_cast<int16_t>(now.minute);
    st.clockSecond = static_cast<int16_t>(now.second);
    st.timeStamp = now.hour * 10000 + now.minute * 100 + now.second;
  }
}

std::string formatStamp(int32_t stamp, char separator) {
  auto group = [](int32_t v) {
    char t[8];
    // The second modulo keeps a negative value within two digits: -5 gives 95.
    std::snprintf(t, sizeof t, "%02d", static_cast<int>(((v % 100) + 100) % 100));
    return std::string(t);
  };
  // group drops the higher digits itself: 90587 gives 9, 905 and 90587, shown as 09, 05 and 87.
  return group(stamp / 10000) + separator + group(stamp / 100) + separator + group(stamp);
}

void showName(StoreContext ctx, int row, int column, int letter, int background, const MatrixName& name) {
  ctx.screen.showText(0, row, column, letter, background, std::string(shortName(name)) + "%");
}

void squeezeText(std::span<char> text) {
  size_t out = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ') continue;
    // out never passes i, so no unread character is overwritten. Without a % the tail remains: "A
    // B" becomes "ABB".
    text[out++] = c;
    if (c == '%') break;
  }
}

}  // namespace zv
