#include "store/capture_file.h"

#include <array>

#include "platform/record_file.h"
#include "screen/config_settings.h"
#include "screen/screen.h"
#include "store/store.h"

namespace zv {

namespace {

constexpr int32_t kCaptureElements = 500;  // 2000 cells of two bytes
constexpr size_t kImageBytes = 6 + 2 * kScreenRows * kScreenCols;

}  // namespace

bool startCapture(StoreContext ctx) {
  if (!ctx.store.captureFile.create(ctx.workDir / "KKK.KKK")) return false;
  StoreState& st = ctx.store.state;
  st.capacity -= kCaptureElements;
  st.captureBufferPosition = 4 * st.capacity + 1;
  ctx.screen.captureOn = true;
  ctx.screen.onCapture = [ctx] { captureImage(ctx); };
  return true;
}

void captureImage(StoreContext ctx) {
  ScreenImage image;
  ctx.screen.saveScreen(image);
  std::array<uint8_t, kImageBytes> record{};
  putLe16(&record[0], static_cast<int16_t>(101 * ctx.config.backgroundColour));
  for (size_t k = 0; k < image.size(); ++k) {
    record[6 + 2 * k] = image[k].ch;
    record[7 + 2 * k] = image[k].attr;
  }
  ctx.store.captureFile.append(record);
}

void closeCapture(StoreContext ctx) {
  ctx.store.captureFile.close();
  ctx.screen.captureOn = false;
}

}  // namespace zv
