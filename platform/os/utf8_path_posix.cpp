// The POSIX side of utf8_path.h: UTF-8 to the bytes of the locale's encoding and back.
#include "platform/os/utf8_path.h"

#include "platform/text/text_codec.h"
#include "platform/text/utf8.h"

namespace qm {

// ASCII is the same bytes in every encoding a locale may have, and UTF-8 needs no conversion.
std::string libraryPath(const std::string& utf8) {
  if (isAscii(utf8)) return utf8;
  const std::string encoding = defaultEncoding();
  return encoding == "UTF-8" ? utf8 : encodeKeepingBytes(utf8, encoding);
}

std::filesystem::path pathFromUtf8(const std::string& utf8) {
  return std::filesystem::path(libraryPath(utf8));
}

std::string utf8FromPath(const std::filesystem::path& path) {
  const std::string& bytes = path.native();
  if (isAscii(bytes)) return bytes;
  const std::string encoding = defaultEncoding();
  return encoding == "UTF-8" ? bytes : decodeKeepingBytes(bytes, encoding);
}

}  // namespace qm
