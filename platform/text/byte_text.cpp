/*
 * Classifies an encoding by questioning its ICU converter instead of keeping a list of names.
 * UTF-8 is recognised first, then encodings of one byte a character whose first 128 bytes prove to
 * be ASCII when decoded. Whatever is left, an unknown name included, is kOther.
 */
#include "platform/text/byte_text.h"

#include <unicode/ucnv.h>

#include <array>
#include <cstdint>

#include "platform/text/icu_converter.h"

namespace qm {

namespace {

// The first 128 bytes decode to the 128 ASCII characters, each alone.
bool extendsAscii(UConverter* converter) {
  std::array<char, 128> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i);
  std::array<UChar, 256> decoded{};
  UErrorCode status = U_ZERO_ERROR;
  const std::int32_t length = ucnv_toUChars(converter, decoded.data(), decoded.size(), bytes.data(),
                                            static_cast<std::int32_t>(bytes.size()), &status);
  if (U_FAILURE(status) || length != 128) return false;
  for (std::int32_t i = 0; i < length; ++i) {
    if (decoded[static_cast<std::size_t>(i)] != static_cast<UChar>(i)) return false;
  }
  return true;
}

}  // namespace

ByteLayout byteLayoutOf(const std::string& encoding) {
  const IcuConverter converter = openIcuConverter(encoding);
  if (converter == nullptr) return ByteLayout::kOther;
  if (isUtf8Converter(converter.get())) return ByteLayout::kUtf8;
  // One byte a character isn't enough: EBCDIC code pages pass that test, yet their letters don't
  // have the ASCII values.
  if (ucnv_getMaxCharSize(converter.get()) == 1 && extendsAscii(converter.get())) {
    return ByteLayout::kAsciiSingleByte;
  }
  return ByteLayout::kOther;
}

}  // namespace qm
