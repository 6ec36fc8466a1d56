#include "platform/text/utf8_repair.h"

#include <unicode/utf8.h>

#include <cstddef>
#include <cstdint>

namespace qm {

std::string repairUtf8(std::string_view bytes) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::size_t length = bytes.size();
  std::string out;
  out.reserve(bytes.size());
  std::size_t index = 0;
  std::size_t validFrom = 0;
  while (index < length) {
    const std::size_t start = index;
    UChar32 c = 0;
    U8_NEXT(data, index, length, c);
    if (c < 0) {
      out.append(bytes.substr(validFrom, start - validFrom));
      out.append(kReplacement);
      validFrom = index;
    }
  }
  out.append(bytes.substr(validFrom));
  return out;
}

}  // namespace qm
