#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// Where one line lies in the text it was cut from: bytes [begin, end).
struct LineSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// Cuts every occurrence of one string out of lines: found from left to right, without
// overlapping, everything else left as it is.
class StringEraser {
 public:
  // needle must not be empty.
  explicit StringEraser(std::string needle) : needle_(std::move(needle)) {}

  // line without the occurrences: line itself when it holds none, otherwise a view of
  // scratch, which is overwritten.
  std::string_view erase(std::string_view line, std::string& scratch) const;

  // The occurrences found in text, the whole text the lines were cut from (lines in order, what
  // lies between them no line's), cut out of the lines: each line is given to keep, in order,
  // without the characters of any occurrence, also of one that begins or ends beyond it. A line
  // with no occurrence goes as it is; a line the occurrences fill goes empty.
  void eraseAcrossLines(std::string_view text, const std::vector<LineSpan>& lines,
                        const std::function<void(std::string_view line)>& keep) const;

 private:
  std::string needle_;
};

}  // namespace qm
