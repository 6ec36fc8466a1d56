/*
 * Splits UTF-8 text in one pass, copying out each stretch between the white-space characters that
 * nextUtf8 finds.
 */
#include "platform/text/white_space.h"

#include <unicode/uchar.h>

#include <optional>

#include "platform/text/utf8.h"

namespace qm {

namespace {

// Unicode's White_Space property leaves out U+001C..U+001F, hence the separate test.
bool isWhiteSpace(char32_t c) { return (c >= 0x1C && c <= 0x1F) || u_isUWhiteSpace(static_cast<UChar32>(c)); }

}  // namespace

std::vector<std::string> splitAtWhiteSpace(std::string_view utf8) {
  constexpr std::size_t kNone = std::string_view::npos;
  std::vector<std::string> pieces;
  std::size_t pieceBegin = kNone;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t begin = i;
    const std::optional<char32_t> c = nextUtf8(utf8, i);
    // An ill-formed sequence gives no c, so it starts or continues a piece.
    if (c && isWhiteSpace(*c)) {
      if (pieceBegin != kNone) pieces.emplace_back(utf8.substr(pieceBegin, begin - pieceBegin));
      pieceBegin = kNone;
    } else if (pieceBegin == kNone) {
      pieceBegin = begin;
    }
  }
  if (pieceBegin != kNone) pieces.emplace_back(utf8.substr(pieceBegin));
  return pieces;
}

}  // namespace qm
