#include "store/store_services.h"

#include <algorithm>
#include <cstdio>

#include "platform/console.h"
#include "shell/screen/screen.h"
#include "store/matrix_file.h"
#include "store/problem_state.h"
#include "store/store.h"

namespace zv {

void stampNow(StoreContext ctx, int which) {
  StoreState& st = ctx.store.state;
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
    std::snprintf(t, sizeof t, "%02d", static_cast<int>(((v % 100) + 100) % 100));
    return std::string(t);
  };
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
    text[out++] = c;
    if (c == '%') break;
  }
}

LoadResult bringIntoMemory(StoreContext ctx, int16_t slot, bool pin, std::span<int32_t> pointers) {
  MatrixSlot& m = ctx.store.directory.slot(slot);
  if (m.record.poolIndex == 0) {
    int32_t position = 0;
    if (!allocateValues(ctx, m.record.size, position, pointers)) return LoadResult::NoMemory;
    DirectoryRecord loaded = m.record;
    if (!readMatrixFile(ctx, m.name, loaded, position)) return LoadResult::ReadFailed;
    m.record = loaded;
    m.record.poolIndex = position;
  }
  if (pin) m.record.pinned = 1;
  return LoadResult::Ok;
}

bool saveAndReleaseAll(StoreContext ctx) {
  bool ok = true;
  auto release = [&](int16_t s) {
    MatrixSlot& m = ctx.store.directory.slot(s);
    DirectoryRecord& r = m.record;
    if (r.poolIndex == 0) return;
    if (r.fileState == file_state::MemoryOnly || r.fileState == file_state::FileOutdated) {
      if (!writeMatrixFile(ctx, m.name, r, ctx.store.pool.ptr(r.poolIndex), r.rows, r.cols)) {
        ok = false;
        return;
      }
    }
    r.poolIndex = 0;
  };
  for (int16_t s = 1; s <= ctx.store.state.matrixCount; ++s) release(s);
  for (int16_t s = kFirstScratchSlot; s <= kLastScratchSlot; ++s) release(s);
  if (ok) ctx.store.state.highWater = 0;
  return ok;
}

}  // namespace zv
