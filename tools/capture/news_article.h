#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "tools/host.h"

namespace qm {

// The title of the news article tool's boxes.
inline constexpr std::string_view kNewsArticleTitle = "Website Text Extract";

// Fetches the news article at address and saves its dates, headline and body paragraphs to
// chosen + ".txt" (replaced when it exists). Shows its messages in boxes titled "Website Text
// Extract". A failed request, an output file that can't be made and a character the system's
// encoding can't hold end the run with an exception.
void website(const std::string& chosen, const std::string& address, ToolHost& host);

// The work website does once the page is fetched: reads page as UTF-8 (invalid sequences as
// U+FFFD), collects the dates, headlines and body blocks, writes them to file in encoding with
// the platform's line ends and traces each with its follower, then the "[...]" line with the
// markup of the first three body blocks. Throws std::runtime_error at the first character that
// encoding can't hold; the file keeps what was written before it.
void extractArticle(std::string_view page, std::ostream& file, const std::string& encoding, ToolHost& host);

}  // namespace qm
