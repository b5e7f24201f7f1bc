/*
 * Appends images of the screen to a file while capture is on. startCapture creates the file and
 * hands the screen a callback, each run of which adds one fixed-size record; closeCapture switches
 * capture off before closing the file.
 */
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
constexpr int kMessageSeconds = 3;

void captureFailure(StoreContext ctx) {
  ctx.screen.flashMessage(24, 0, "Cannot write KKK.KKK: " + ctx.store.captureFile.error() + "%", kMessageSeconds);
}

}  // namespace

bool startCapture(StoreContext ctx) {
  if (!ctx.store.captureFile.create(ctx.workDir / "KKK.KKK")) return false;
  StoreState& st = ctx.store.state;
  st.capacity -= kCaptureElements;
  // A pool element holds four two-byte cells, counted from 1: a capacity of 5000 drops to 4500,
  // and the buffer starts at cell 18001.
  st.captureBufferPosition = 4 * st.capacity + 1;
  ctx.screen.captureOn = true;
  ctx.screen.onCapture = [ctx] { captureImage(ctx); };
  return true;
}

void captureImage(StoreContext ctx) {
  ScreenImage image;
  ctx.screen.saveScreen(image);
  // Bytes 2 to 5 stay zero; cell k = 3 goes to bytes 12 and 13.
  std::array<uint8_t, kImageBytes> record{};
  putLe16(&record[0], static_cast<int16_t>(101 * ctx.config.backgroundColour));
  for (size_t k = 0; k < image.size(); ++k) {
    record[6 + 2 * k] = image[k].ch;
    record[7 + 2 * k] = image[k].attr;
  }
  // The image was taken before the message covers row 24.
  if (!ctx.store.captureFile.append(record)) captureFailure(ctx);
}

void closeCapture(StoreContext ctx) {
  // Read before the flag is cleared, because a failed close is reported only if capture was on.
  const bool wasOn = ctx.screen.captureOn;
  ctx.screen.captureOn = false;
  if (!ctx.store.captureFile.close() && wasOn) captureFailure(ctx);
}

}  // namespace zv
