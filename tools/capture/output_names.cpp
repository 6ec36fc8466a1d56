/*
 * Derives text file names from image names, remembering each one handed out so that a later clash
 * gets another.
 */
#include "tools/capture/output_names.h"

namespace qm {

namespace {

constexpr std::string_view kText = ".txt";

// name with every occurrence of extension replaced by ".txt".
std::string withTextExtension(std::string name, std::string_view extension) {
  // Searching on after the inserted ".txt" keeps the replacement from being matched again:
  // "a.png.png" gives "a.txt.txt".
  for (std::size_t at = name.find(extension); at != std::string::npos;
       at = name.find(extension, at + kText.size())) {
    name.replace(at, extension.size(), kText);
  }
  return name;
}

}  // namespace

std::string OutputNames::claim(std::string_view prefix, const std::string& image,
                               std::string_view extension) {
  const std::string whole = std::string(prefix) + image;
  std::string name = std::string(prefix) + withTextExtension(image, extension);
  // After "a.png" took "parsed_a.txt", "a.jpg" gets "parsed_a.jpg.txt".
  for (int copy = 1; taken_.count(name) > 0; ++copy) {
    name = copy == 1 ? whole + std::string(kText)
                     : whole + " (" + std::to_string(copy) + ")" + std::string(kText);
  }
  taken_.insert(name);
  return name;
}

}  // namespace qm
