#pragma once

#include <set>
#include <string>
#include <string_view>

namespace qm {

// The names of the text files an image text run writes beside its images. The output of an
// image is named from the image's name with every occurrence of its extension (the image
// extension its name ends with) replaced by ".txt", after a prefix ("parsed_", "noTextFound_").
// No name is handed out twice in one run, prefix included, so no output replaces another one
// of the same run: an image whose name is taken gets PREFIX + its whole name + ".txt", and
// when that is taken too, PREFIX + its whole name + " (2).txt", " (3).txt" and so on.
class OutputNames {
 public:
  // The name for the output of the image named image, and from now on taken.
  std::string claim(std::string_view prefix, const std::string& image, std::string_view extension);

 private:
  std::set<std::string> taken_;
};

}  // namespace qm
