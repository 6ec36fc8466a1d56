// The capture module's entry: the table the programs look up after opening it.
#include "tools/capture/capture_tools.h"
#include "tools/capture/image_text.h"
#include "tools/capture/news_article.h"

extern "C" const qm::CaptureTools* qm_capture_tools() {
  static const qm::CaptureTools tools{qm::kCaptureToolsVersion, &qm::tesseract, &qm::website};
  return &tools;
}
