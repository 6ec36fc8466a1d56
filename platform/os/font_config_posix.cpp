// The POSIX side of font_config.h: fontconfig.
#include "platform/os/font_config.h"

#include <fontconfig/fontconfig.h>

namespace qm {

void loadFontConfiguration() { static_cast<void>(FcInit()); }

}  // namespace qm
