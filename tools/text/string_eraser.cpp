/*
 * Cuts a needle out of text by searching from left to right, either within one line or across line
 * borders. Both methods copy the stretches between occurrences and search on behind each one, so
 * pieces that meet after a cut aren't searched again.
 */
#include "tools/text/string_eraser.h"

#include <algorithm>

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

void StringEraser::eraseAcrossLines(std::string_view text, const std::vector<LineSpan>& lines,
                                    const std::function<void(std::string_view line)>& keep) const {
  std::size_t found = text.find(needle_);
  std::string kept;
  for (const LineSpan& line : lines) {
    if (found == std::string_view::npos || found >= line.end) {
      keep(text.substr(line.begin, line.end - line.begin));
      continue;
    }
    kept.clear();
    std::size_t at = line.begin;
    while (found != std::string_view::npos && found < line.end) {
      const std::size_t foundEnd = found + needle_.size();
      if (found > at) kept.append(text.substr(at, found - at));
      // found stays put here, so the next line cuts the rest: needle "b c" in "xab cdy" with lines
      // [0,3) and [4,7) gives "xa" and "dy".
      if (foundEnd > line.end) {
        at = line.end;  // the occurrence goes on past this line
        break;
      }
      at = std::max(at, foundEnd);
      found = text.find(needle_, foundEnd);
    }
    kept.append(text.substr(at, line.end - at));
    keep(kept);
  }
}

}  // namespace qm
