// The Windows side of text_file.cpp.
#include "platform/text/text_file.h"

namespace qm {

std::string_view platformLineEnd() { return "\r\n"; }

}  // namespace qm
