/*
 * Looks for several strings in one pass over a decoded file, through a window that each piece
 * extends and then trims.
 */
#include "platform/text_file_search.h"

#include <algorithm>
#include <string_view>

namespace qm {

bool textFileHoldsAny(const std::string& path, const std::string& encoding,
                      const std::vector<std::string>& needles, std::size_t pieceBytes) {
  std::size_t longest = 0;
  for (const std::string& needle : needles) longest = std::max(longest, needle.size());
  // With a longest needle of 5 bytes, 4 are kept: enough for one that lacks just its last byte.
  const std::size_t overlap = longest > 0 ? longest - 1 : 0;
  std::string window;  // the overlap kept from the pieces before, then the current piece
  bool found = false;
  readTextFileInPieces(
      path, encoding,
      [&](std::string_view piece) {
        if (found) return;
        window.append(piece);
        found = std::any_of(needles.begin(), needles.end(), [&](const std::string& needle) {
          return window.find(needle) != std::string::npos;
        });
        if (window.size() > overlap) window.erase(0, window.size() - overlap);
      },
      pieceBytes);
  return found;
}

}  // namespace qm
