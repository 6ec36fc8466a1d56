#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string_view>

// The news article read from a page, as the pieces the news tool traces and writes, and the
// bounds of reading it (it runs in a helper program of its own: article_reader.h).
namespace qm {

enum class ArticlePiece : char {
  kTrace = 't',  // a line of the console trace
  kText = 'w',   // text for the article file
};

using ArticleSink = std::function<void(ArticlePiece, std::string_view)>;

// Reads page as UTF-8 (invalid sequences as U+FFFD), collects its dates, headlines and body
// blocks and gives them to sink in the order the news tool traces and writes them: each date
// traced, then written with "\n\n"; each headline and its follower traced, then written together
// with "\n\n"; each body block and its follower traced, then the block written with "\n\n";
// last the "[...]" trace line with the markup of the first three body blocks. Throws
// std::runtime_error, before giving anything to sink, when the article or the trace would be
// larger than 32 times the page (at least 1 MB): body blocks inside one another each repeat all
// the text below them. In this process and with no bound on its time or memory: the news tool
// reads a page through the page reader (readArticle), which bounds both.
void articlePieces(std::string_view page, const ArticleSink& sink);

// The CPU time reading a page of this many bytes may take: 2 s per MB, at least a quarter
// second. A page that keeps thousands of elements open costs the parser time in the square of
// its size (1 MB of nested <div> takes minutes); real pages, however sloppy, are read more than
// ten times faster than this.
std::chrono::nanoseconds readingTimeFor(std::size_t pageBytes);

// The memory the helper reading a page may hold, whatever its size: far more than any real page
// needs (a 2 MB article takes some 60 MB), while 60 MB of bare <p> would take 4.5 GB.
inline constexpr std::size_t kReadingMemory = std::size_t{2} << 30;

// The helper's exit status when it could not get the memory it asked for.
inline constexpr int kReadingOutOfMemory = 86;

}  // namespace qm
