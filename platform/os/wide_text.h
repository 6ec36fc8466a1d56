#pragma once

#include <string>
#include <string_view>

// The UTF-16 text of the Windows calls that return text rather than paths (the command line),
// as the program's UTF-8. Windows only: POSIX has no wide text to convert.
namespace qm {

// The UTF-8 of text. Throws std::runtime_error where text is not UTF-16 (an unpaired surrogate).
std::string utf8OfWide(std::wstring_view text);

}  // namespace qm
