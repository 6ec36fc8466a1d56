// captureTools() for programs that link the capture tools in (the tests): no module to open.
#include "tools/capture/capture_tools.h"

namespace qm {

const CaptureTools& captureTools() { return *qm_capture_tools(); }

}  // namespace qm
