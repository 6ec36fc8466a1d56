// Windows only: see wide_text.h.
#include "platform/os/wide_text.h"

#include <windows.h>

#include <limits>
#include <stdexcept>

namespace qm {

std::string utf8OfWide(std::wstring_view text) {
  // WideCharToMultiByte fails on a length of 0, so without this return empty text would be
  // reported as a lone surrogate.
  if (text.empty()) return {};
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    throw std::runtime_error("the text is too long");
  const int length = static_cast<int>(text.size());
  // This call only measures. The length is passed explicitly, so size counts no terminating null
  // and fits the string exactly.
  const int size =
      ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) throw std::runtime_error("it holds a lone surrogate");
  std::string utf8(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length, utf8.data(), size, nullptr,
                        nullptr);
  return utf8;
}

}  // namespace qm
