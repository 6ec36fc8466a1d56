#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// Several needles looked for in texts byte for byte. Each needle is found by a fast scan for
// the byte of it that is likely rarest in ordinary text, then compared whole where that byte
// turns up, so that a needle beginning with a common letter costs little more than one with
// a rare one.
class NeedleSet {
 public:
  explicit NeedleSet(const std::vector<std::string>& needles);

  // Whether any needle occurs in text (an empty needle occurs in every text).
  bool anyIn(std::string_view text) const;
  // The length of the longest needle.
  std::size_t longest() const { return longest_; }

 private:
  struct Needle {
    std::string bytes;
    std::size_t anchor;  // where the byte scanned for is in bytes
  };
  static bool occursIn(const Needle& needle, std::string_view text);

  std::vector<Needle> needles_;
  std::size_t longest_ = 0;
};

}  // namespace qm
