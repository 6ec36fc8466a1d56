#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// Re-wraps text into lines of at most width code points, joined by "\n" with no final line
// break:
// - tabs become spaces up to the next multiple of 8 columns, counted from the start of the
//   text or the last "\n" or "\r"; then each "\n", "\r", "\v" and "\f" becomes one space (only
//   these and the space are white space: a no-break space belongs to its word);
// - the text is cut into chunks: runs of spaces, words, a word cut after a hyphen that joins
//   two letters (as in "well-" + "known"), and runs of two or more hyphens standing between
//   words ("word", "--", "word");
// - lines are filled greedily with whole chunks; a chunk longer than width fills the rest of
//   the current line and goes on over the next lines;
// - spaces at the edges of a line are dropped, and lines of spaces only with them, except
//   the spaces that begin the text when a word follows them on its first line.
// Ill-formed UTF-8 is read as U+FFFD. Runs in linear time.
std::string wrapText(std::string_view utf8Text, std::size_t width = 70);

// A text as wrapText wraps it, and what each of its line breaks stands for.
struct WrappedText {
  std::string lines;  // what wrapText gives
  // For each "\n" in lines, in order: the spaces the wrap dropped there, 0 where it cut a
  // chunk (after a hyphen, beside a run of hyphens, inside a chunk longer than the width).
  std::vector<std::size_t> breaks;
};

WrappedText wrapTextKeepingBreaks(std::string_view utf8Text, std::size_t width = 70);

// The text the wrap filled its lines from (tabs expanded, white space made spaces), from the
// start of the first line to the end of the last: each line break turned back into the spaces
// it stands for, or into nothing.
std::string unwrapped(const WrappedText& wrapped);

}  // namespace qm
