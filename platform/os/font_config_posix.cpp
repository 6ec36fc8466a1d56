// The POSIX side of font_config.h: fontconfig.
#include "platform/os/font_config.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace qm {

FontConfigLoader::FontConfigLoader() {
  try {
    // A failed load is the toolkit's to report when it loads the configuration itself.
    loader_ = std::thread([] { static_cast<void>(FcInit()); });
  } catch (const std::system_error&) {
    // No thread: the toolkit loads the configuration when it first needs it.
  }
}

}  // namespace qm
