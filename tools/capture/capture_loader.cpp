// captureTools() for the programs: opens the capture module in the programs' own library folder.
#include <mutex>
#include <stdexcept>

#include "platform/os/file_error.h"
#include "platform/os/private_library.h"
#include "platform/os/shared_module.h"
#include "tools/capture/capture_tools.h"

namespace qm {

namespace {

const CaptureTools& loadCaptureTools() {
  const std::string path = privateLibraryPath(QM_CAPTURE_MODULE_DIR, QM_CAPTURE_MODULE);
  try {
    using Entry = const CaptureTools* (*)();
    const auto entry = reinterpret_cast<Entry>(sharedModuleSymbol(path, "qm_capture_tools"));
    const CaptureTools* tools = entry();
    if (tools == nullptr || tools->version != kCaptureToolsVersion) {
      throw std::runtime_error("it belongs to another version of the program");
    }
    return *tools;
  } catch (const std::runtime_error& failure) {
    throw pathFailure("cannot load the capture module", path, failure.what());
  }
}

}  // namespace

// A failed load is tried again on the next call: the user may have put the module back.
const CaptureTools& captureTools() {
  static std::mutex loading;
  static const CaptureTools* loaded = nullptr;
  const std::lock_guard lock(loading);
  if (loaded == nullptr) loaded = &loadCaptureTools();
  return *loaded;
}

}  // namespace qm
