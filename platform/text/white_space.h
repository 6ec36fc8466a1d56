#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qm {

// The pieces of utf8 between runs of white space, empty pieces left out. White space is every
// Unicode white-space character (the no-break space and the other Unicode spaces included)
// and the four ASCII information separators U+001C..U+001F, as Python's str.split() counts
// them. Ill-formed bytes are kept inside the pieces.
std::vector<std::string> splitAtWhiteSpace(std::string_view utf8);

}  // namespace qm
