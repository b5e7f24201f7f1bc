// The help display over an arbitrary help file: every topic is shown, a page at a time, with a
// key for each page. No input may crash it or loop: every topic ends within one key per line of
// the file, and the user's screen comes back as it was.
#include <cstddef>
#include <cstdint>

#include "exchange_fuzz_support.h"
#include "shell/help.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zv;
  fuzz::writeFile("ZEBVORA.HLP", data, size);
  fuzz::Bench b;
  Screen& s = b.wb.screen;
  fuzz::check(b.wb.help.open({fuzz::workDirectory()}));
  s.showText(0, 5, 5, 7, 0, "user screen%");
  s.setCursor(7, 9);
  const TextPage before = b.console.page(0);
  // A topic shows each line of the file at most once, and a page takes at least one line.
  const size_t keysPerTopic = static_cast<size_t>(b.wb.help.recordCount()) * 4 + 2;
  for (int topic = 0; topic <= kHelpTopics + 1; ++topic) {
    b.console.type(std::string(keysPerTopic, ' '));
    showHelp(b.wb, topic);
    fuzz::check(b.console.visiblePage() == 0);
    fuzz::check(b.console.cursor().row == 7 && b.console.cursor().col == 9);
    for (int r = 0; r < kScreenRows - 1; ++r) fuzz::check(b.console.page(0)[static_cast<size_t>(r)] == before[static_cast<size_t>(r)]);
    // The keys a topic did not take are not left for the next one.
    while (b.console.pendingKeys() > 0) b.console.getRawKey();
  }
  return 0;
}
