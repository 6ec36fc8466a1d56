#pragma once

#include <string>
#include <string_view>

namespace qm {

// Writes a new .docx document at path: our default template (A4 page, one default paragraph
// style "Normal") holding one paragraph in that style with the whole of utf8Text.
//
// Inside the paragraph each line end (\r\n, \r or \n) becomes a line break and each tab a tab.
// A character that XML 1.0 cannot hold (a control character other than tab and the line ends,
// U+FFFE, U+FFFF) is written as its text escape (escapeOf: \xhh or \uhhhh), and a byte
// sequence that is not UTF-8 as U+FFFD, so the document always opens.
//
// The document is written under a temporary name beside path and moved to path only when it is
// complete; an entry that is already at path is never replaced (the move fails instead).
// Throws std::runtime_error naming path when the document cannot be written.
void writeDocxWithParagraph(const std::string& path, std::string_view utf8Text);

}  // namespace qm
