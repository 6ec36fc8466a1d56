#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "tools/capture/article_pieces.h"

namespace qm {

// The page reader and the bounds it reads a page within.
struct ReadingBounds {
  std::string reader;  // the page reader program's path
  std::chrono::nanoseconds cpu;
  std::size_t memory;
};

// The page reader shipped with the program, quillmore-parse-article beside the capture module
// (lib/TRIPLET/quillmore or lib/quillmore, found from the executable as the installed program
// and the build folder lay it out), with the bounds of a page of this many bytes
// (readingTimeFor, kReadingMemory).
ReadingBounds readingBoundsFor(std::size_t pageBytes);

// articlePieces(page, sink), run in the page reader, a process of its own that bounds its CPU
// time and memory: the pieces reach sink as the reader sends them. Whatever ends the reader
// early is a refused page, never a crash of this process; throws std::runtime_error
// "the page's markup is too tangled to be read in reasonable time" when it ran out of CPU time,
// "the page needs more than N MB of memory to be read" when it ran out of memory,
// "the page reader PATH stopped unexpectedly: WHAT" when anything else ended it, and
// "cannot start PATH: REASON" when it can't be started. What sink throws ends the reader too.
void readArticle(std::string_view page, const ReadingBounds& bounds, const ArticleSink& sink);

}  // namespace qm
