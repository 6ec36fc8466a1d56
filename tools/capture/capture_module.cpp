// The capture module's entry: the table the programs look up after opening it.
#include "tools/capture/capture_tools.h"
#include "tools/capture/image_text.h"
#include "tools/capture/news_article.h"

// QM_MODULE_EXPORT, which exports the entry on the platform built, comes from tools/CMakeLists.txt.
extern "C" QM_MODULE_EXPORT const qm::CaptureTools* qm_capture_tools() {
  static const qm::CaptureTools tools{qm::kCaptureToolsVersion, &qm::tesseract, &qm::website,
                                      &qm::previewTesseract};
  return &tools;
}
