// captureTools() for the programs: opens the capture module beside the executable (the build
// folder, a portable layout) or in the program's library folder of an installed layout.
#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "platform/shared_module.h"
#include "tools/capture/capture_tools.h"

namespace qm {

namespace {

// The module's path: beside the executable when it is there, otherwise in the installed layout.
std::string modulePath() {
  const std::filesystem::path folder = executableFolder();
  const std::filesystem::path beside = folder / QM_CAPTURE_MODULE;
  std::error_code ignored;
  if (std::filesystem::exists(beside, ignored)) return beside.string();
  return (folder / QM_CAPTURE_MODULE_DIR / QM_CAPTURE_MODULE).lexically_normal().string();
}

const CaptureTools& loadCaptureTools() {
  std::string path = QM_CAPTURE_MODULE;
  try {
    path = modulePath();
    using Entry = const CaptureTools* (*)();
    const auto entry = reinterpret_cast<Entry>(sharedModuleSymbol(path, "qm_capture_tools"));
    const CaptureTools* tools = entry();
    if (tools == nullptr || tools->version != kCaptureToolsVersion) {
      throw std::runtime_error("it belongs to another version of the program");
    }
    return *tools;
  } catch (const std::runtime_error& failure) {
    throw std::runtime_error("cannot load the capture module " + path + ": " + failure.what());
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
