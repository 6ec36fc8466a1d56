#pragma once

#include <string>
#include <string_view>

#include "tools/host.h"

namespace qm {

// The title of the keyword sort's boxes.
inline constexpr std::string_view kKeywordSortTitle = "Text Scanner";

// The keyword sort: creates the folder folder + "/" + name and moves into it every .txt file
// and .docx document directly inside folder whose text holds at least one of the terms (the
// terms text split at white space; exact, case-sensitive, inside words too). A document's
// text is its docxToText text with the line breaks of the wrap undone (a term the wrap split
// over two lines matches); its lines are written to the temporary file name +
// "momentaryfix.txt" in a private folder of the run's own, removed when the run ends however
// it ends, and traced; nothing is written to the working directory. Traces one line per entry and ends with
// a box titled "Text Scanner": "Operation Completed", or an error box naming the entries that
// failed (RunFailures).
void searchWords(const std::string& terms, const std::string& name, const std::string& folder,
                 ToolHost& host);

// What searchWords would do, with nothing made, moved or written: the same checks and console
// lines (a document's text included), each prefixed "[dry-run] ", and a closing "Preview: ..." box.
void previewSearchWords(const std::string& terms, const std::string& name, const std::string& folder,
                        ToolHost& host);

}  // namespace qm
