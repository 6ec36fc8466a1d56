// The Windows side of font_config.h: the system's fonts need no configuration loaded first.
#include "platform/os/font_config.h"

namespace qm {

void loadFontConfiguration() {}

}  // namespace qm
