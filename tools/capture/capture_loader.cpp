// captureTools() for the programs: opens the capture module in the programs' own library folder.
#include "platform/os/private_module.h"
#include "tools/capture/capture_tools.h"

namespace qm {

const CaptureTools& captureTools() {
  static constinit PrivateModule<CaptureTools> module(
      "capture module", QM_CAPTURE_MODULE_DIR, QM_CAPTURE_MODULE, "qm_capture_tools", kCaptureToolsVersion);
  return module.table();
}

}  // namespace qm
