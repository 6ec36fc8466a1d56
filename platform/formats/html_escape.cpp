/*
 * Escapes text for HTML in a single pass over its bytes, with no change to what out already holds.
 */
#include "platform/formats/html_escape.h"

namespace qm {

// Appends the runs between the bytes to replace in one piece each.
void appendHtmlEscaped(std::string& out, std::string_view text, bool inAttribute) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char* replacement = nullptr;
    switch (text[i]) {
      case '&':
        replacement = "&amp;";
        break;
      case '<':
        replacement = "&lt;";
        break;
      case '>':
        replacement = "&gt;";
        break;
      case '"':
        replacement = inAttribute ? "&quot;" : nullptr;
        break;
      default:
        break;
    }
    if (replacement == nullptr) continue;
    out.append(text.substr(start, i - start));
    out += replacement;
    start = i + 1;
  }
  // Copies what follows the last replaced byte, or the whole text if none was replaced; start may
  // equal text.size(), which gives an empty view.
  out.append(text.substr(start));
}

}  // namespace qm
