#include "tools/text/string_eraser.h"

namespace qm {

std::string_view StringEraser::erase(std::string_view line, std::string& scratch) const {
  std::size_t found = line.find(needle_);
  if (found == std::string_view::npos) return line;
  scratch.clear();
  std::size_t kept = 0;
  do {
    scratch.append(line.substr(kept, found - kept));
    kept = found + needle_.size();
    found = line.find(needle_, kept);
  } while (found != std::string_view::npos);
  scratch.append(line.substr(kept));
  return scratch;
}

}  // namespace qm
