#pragma once

#include <string>
#include <string_view>

#include "tools/host.h"

namespace qm {

// The title of the text removal's boxes.
inline constexpr std::string_view kTextRemovalTitle = "Remove Text";

// Deletes every occurrence of text from the .txt or .docx file source and writes the result
// to new files named from chosen; the source is only read. A .txt source gives chosen + ".txt";
// a .docx source gives a document named from chosen + "fixed.txt" with every ".txt" taken out
// and ".docx" appended, through the intermediate files chosen + ".txt" and chosen + "fixed.txt".
// Nothing is created when a field is empty, something is already at one of the paths the run
// would write, or the source is neither .txt nor .docx: each has its error box titled
// "Remove Text". Throws when the source cannot be opened or chosen + ".txt" cannot be created.
void removeFromText(const std::string& text, const std::string& source, const std::string& chosen,
                    ToolHost& host);

}  // namespace qm
