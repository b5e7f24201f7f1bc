#include "store/capture_file.h"

#include <array>

#include "platform/record_file.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

constexpr int32_t kCaptureElements = 500;  // 2000 cells of two bytes
constexpr size_t kImageBytes = 6 + 2 * kScreenRows * kScreenCols;

}  // namespace

bool startCapture(Workbench& wb) {
  if (!wb.store.captureFile.create(wb.workDir / "KKK.KKK")) return false;
  StoreState& st = wb.store.state;
  st.capacity -= kCaptureElements;
  st.captureBufferPosition = 4 * st.capacity + 1;
  wb.screen.captureOn = true;
  wb.screen.onCapture = [&wb] { captureImage(wb); };
  return true;
}

void captureImage(Workbench& wb) {
  ScreenImage image;
  wb.screen.saveScreen(image);
  std::array<uint8_t, kImageBytes> record{};
  putLe16(&record[0], static_cast<int16_t>(101 * wb.config.backgroundColour));
  for (size_t k = 0; k < image.size(); ++k) {
    record[6 + 2 * k] = image[k].ch;
    record[7 + 2 * k] = image[k].attr;
  }
  wb.store.captureFile.append(record);
}

void closeCapture(Workbench& wb) {
  wb.store.captureFile.close();
  wb.screen.captureOn = false;
}

}  // namespace zv
