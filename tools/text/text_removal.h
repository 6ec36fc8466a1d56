#pragma once

#include <string>
#include <string_view>

#include "tools/host.h"

namespace qm {

// The title of the text removal's boxes.
inline constexpr std::string_view kTextRemovalTitle = "Remove Text";

// Deletes every occurrence of text from the .txt or .docx file source and writes the result
// to new files named from B, the chosen path without one final ".txt"; the source is only read.
// A .txt source gives B + ".txt"; a .docx source gives the document B + "fixed.docx", through
// the intermediate files B + ".txt" and B + "fixed.txt".
// Nothing is created when a field is empty, something is already at one of the paths the run
// would write, or the source is neither .txt nor .docx: each has its error box titled
// "Remove Text". Throws when the source cannot be opened or B + ".txt" cannot be created.
void removeFromText(const std::string& text, const std::string& source, const std::string& chosen,
                    ToolHost& host);

// What removeFromText would do, with nothing written beside the chosen path: the same checks and
// console lines, each prefixed "[dry-run] ", and a closing "Preview: ..." box with the number of
// occurrences. The outputs are worked out in a private temporary folder, removed at the end.
void previewRemoveFromText(const std::string& text, const std::string& source, const std::string& chosen,
                           ToolHost& host);

}  // namespace qm
