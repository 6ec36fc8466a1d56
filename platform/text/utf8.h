#pragma once

#include <string>
#include <string_view>

namespace qm {

// bytes read as UTF-8, each invalid sequence (a maximal ill-formed subpart, as browsers and
// the WHATWG decoder count them: overlong forms, surrogates, code points past U+10FFFF, stray
// or truncated bytes) replaced by U+FFFD. Valid text comes back unchanged.
std::string repairUtf8(std::string_view bytes);

}  // namespace qm
