// The typed-number parsers over arbitrary text: every input is accepted or refused, never a
// crash; an accepted integer is within -32767..32767 and an accepted real is finite. A typed
// field also goes through promptField's echo and validation on a scripted console.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/memory_console.h"
#include "screen/screen.h"
#include "screen/text_tools.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  int16_t i = 0;
  if (zv::parseInteger(text, i) && (i < -32767 || i > 32767)) std::abort();
  double r = 0;
  if (zv::parseReal(text, r) && !std::isfinite(r)) std::abort();

  // The same bytes typed into a real field, then Enter and alt-x to end any retyping.
  zv::MemoryConsole console;
  zv::ConfigSettings config;
  zv::Screen screen(console, config);
  std::string keys(text.substr(0, 200));
  for (char& c : keys)
    if (c == '\0' || c == '\r') c = ' ';
  console.type(keys).enter().alt('x');
  screen.promptField(zv::field::Real, 24, 0, "X=%", ' ', 7, 0, 0);
  return 0;
}
