#pragma once

#include <string>
#include <string_view>

#include "platform/text/text_writer.h"
#include "tools/capture/article_pieces.h"
#include "tools/host.h"

namespace qm {

// The title of the news article tool's boxes.
inline constexpr std::string_view kNewsArticleTitle = "Website Text Extract";

// The file the article chosen in the save dialog is written to: chosen without one final
// ".txt", then ".txt" ("river" and "river.txt" both give "river.txt").
std::string articlePath(const std::string& chosen);

// Fetches the news article at address and saves its dates, headline and body paragraphs to
// articlePath(chosen), replacing a file there only once the article is complete. The window
// is refreshed while the answer is awaited. Shows its messages in boxes titled "Website Text
// Extract"; an answer with a status of 400 or more is saved too, and the run closes with an
// error box naming the status. A failed request, an output file that can't be made, a page too
// large to write and a character the system's encoding can't hold end the run with an
// exception, leaving whatever was at the article's path as it was.
void website(const std::string& chosen, const std::string& address, ToolHost& host);

// The work website does once the page is fetched: reads page as UTF-8 (invalid sequences as
// U+FFFD) in the page reader (readArticle: the CPU time and memory it may take are bounded),
// collects the dates, headlines and body blocks, writes them to file (in its encoding, with the
// platform's line ends) and traces each with its follower, then the "[...]" line with the markup
// of the first three body blocks. Throws std::runtime_error when the reader refuses the page
// (its bounds, or an article or trace that would be larger than 32 times the page, at least
// 1 MB: both before anything is written), and at the first character that file's encoding can't
// hold when file refuses such characters (Unencodable::kRefuse); the file keeps what was written
// before it.
void extractArticle(std::string_view page, TextWriter& file, ToolHost& host);

// What extractArticle does with each piece of the article: traces it, or writes it to file.
// Both must outlive the sink.
ArticleSink articleWriter(TextWriter& file, ToolHost& host);

}  // namespace qm
