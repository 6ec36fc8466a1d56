#pragma once

#include <string>
#include <string_view>

namespace qm {

// Appends text to out with "&", "<" and ">" written as character references, and '"' too when
// the text is an attribute value (written within double quotes).
void appendHtmlEscaped(std::string& out, std::string_view text, bool inAttribute);

}  // namespace qm
