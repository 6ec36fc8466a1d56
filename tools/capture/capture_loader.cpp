// captureTools() for the programs: opens the capture module in the program's library folder,
// found from the executable as an installed program and the build folder lay it out
// (QM_CAPTURE_MODULE_DIR from the folder holding the executable: ../lib/TRIPLET/quillmore on a
// multiarch system such as Debian, ../lib/quillmore elsewhere).
#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "platform/os/executable_path.h"
#include "platform/os/file_error.h"
#include "platform/os/shared_module.h"
#include "platform/os/utf8_path.h"
#include "tools/capture/capture_tools.h"

namespace qm {

namespace {

const CaptureTools& loadCaptureTools() {
  const std::filesystem::path executable = executablePath();
  // sharedModuleSymbol takes UTF-8, which path::string() is not on Windows.
  const std::string path =
      executable.empty()
          ? std::string(QM_CAPTURE_MODULE)
          : utf8FromPath(
                (executable.parent_path() / QM_CAPTURE_MODULE_DIR / QM_CAPTURE_MODULE).lexically_normal());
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
