#pragma once

#include <string>
#include <string_view>

namespace qm {

// Cuts every occurrence of one string out of lines: found from left to right, without
// overlapping, everything else left as it is.
class StringEraser {
 public:
  // needle must not be empty.
  explicit StringEraser(std::string needle) : needle_(std::move(needle)) {}

  // line without the occurrences: line itself when it holds none, otherwise a view of
  // scratch, which is overwritten.
  std::string_view erase(std::string_view line, std::string& scratch) const;

 private:
  std::string needle_;
};

}  // namespace qm
