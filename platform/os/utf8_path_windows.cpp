// The Windows side of utf8_path.h: UTF-8 to the UTF-16 of the wide-character calls and back.
#include "platform/os/utf8_path.h"

namespace qm {

std::filesystem::path pathFromUtf8(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8FromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string libraryPath(const std::string& utf8) { return utf8; }

}  // namespace qm
