// Any bytes through the codec: decoded strictly and dropping in a few encodings of each kind
// (UTF-8, a single-byte table, a multi-byte East Asian one, UTF-16), the UTF-8 result encoded
// back with escapes into each, and the escape of each code point read from the input.
// std::runtime_error is the only acceptable failure.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/text/text_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const char* encoding : {"UTF-8", "ISO-8859-1", "windows-1252", "US-ASCII", "Shift_JIS", "UTF-16LE"}) {
    try {
      (void)qm::decodeStrict(bytes, encoding);
    } catch (const std::runtime_error&) {
    }
    const std::string text = qm::decodeDropping(bytes, encoding);
    for (const char* target : {"US-ASCII", "ISO-8859-1", "Shift_JIS", "UTF-8"}) {
      try {
        (void)qm::encodeEscaping(text, target);
        (void)qm::encodeStrict(text, target);
      } catch (const std::runtime_error&) {
      }
    }
  }
  for (std::size_t at = 0; at + 4 <= size && at < 64; at += 4) {
    char32_t character = 0;
    for (std::size_t i = 0; i < 4; ++i) character = (character << 8) | data[at + i];
    (void)qm::escapeOf(character % 0x110000);
  }
  return 0;
}
