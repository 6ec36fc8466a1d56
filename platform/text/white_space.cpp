#include "platform/text/white_space.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace qm {

namespace {

bool isWhiteSpace(UChar32 c) { return (c >= 0x1C && c <= 0x1F) || u_isUWhiteSpace(c); }

}  // namespace

std::vector<std::string> splitAtWhiteSpace(std::string_view utf8) {
  if (utf8.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::length_error("text too long to split");
  }
  std::vector<std::string> pieces;
  const auto length = static_cast<std::int32_t>(utf8.size());
  std::int32_t pieceBegin = -1;
  for (std::int32_t i = 0; i < length;) {
    const std::int32_t begin = i;
    UChar32 c;
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(utf8.data()), i, length, c);
    if (c >= 0 && isWhiteSpace(c)) {
      if (pieceBegin >= 0)
        pieces.emplace_back(
            utf8.substr(static_cast<std::size_t>(pieceBegin), static_cast<std::size_t>(begin - pieceBegin)));
      pieceBegin = -1;
    } else if (pieceBegin < 0) {
      pieceBegin = begin;
    }
  }
  if (pieceBegin >= 0) pieces.emplace_back(utf8.substr(static_cast<std::size_t>(pieceBegin)));
  return pieces;
}

}  // namespace qm
