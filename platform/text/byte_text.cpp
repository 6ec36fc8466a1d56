#include "platform/text/byte_text.h"

#include <unicode/ucnv.h>
#include <unicode/utf8.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace qm {

namespace {

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// The length of the run of ASCII bytes at the start of bytes, looked at 32, then eight at a time.
std::size_t asciiPrefix(std::string_view bytes) {
  std::size_t i = 0;
  for (; i + 32 <= bytes.size(); i += 32) {
    std::uint64_t any = 0;
    for (std::size_t word = 0; word < 32; word += 8) {
      std::uint64_t bits = 0;
      std::memcpy(&bits, bytes.data() + i + word, 8);
      any |= bits;
    }
    if ((any & kHighBits) != 0) break;
  }
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + i, 8);
    if ((word & kHighBits) != 0) break;
  }
  while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
  return i;
}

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
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open(encoding.c_str(), &status));
  if (U_FAILURE(status)) return ByteLayout::kOther;
  const char* name = ucnv_getName(converter.get(), &status);
  if (U_FAILURE(status)) return ByteLayout::kOther;
  if (std::strcmp(name, "UTF-8") == 0) return ByteLayout::kUtf8;
  if (ucnv_getMaxCharSize(converter.get()) == 1 && extendsAscii(converter.get())) {
    return ByteLayout::kAsciiSingleByte;
  }
  return ByteLayout::kOther;
}

bool isAscii(std::string_view bytes) { return asciiPrefix(bytes) == bytes.size(); }

// Each run of ASCII is skipped eight bytes at a time, so text with a few other characters here
// and there is checked almost as fast as plain ASCII.
bool isValidUtf8(std::string_view bytes) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const auto length = static_cast<std::int64_t>(bytes.size());
  std::int64_t i = 0;
  for (;;) {
    i += static_cast<std::int64_t>(asciiPrefix(bytes.substr(static_cast<std::size_t>(i))));
    if (i == length) return true;
    UChar32 c = 0;
    U8_NEXT(data, i, length, c);
    if (c < 0) return false;
  }
}

std::size_t wholeUtf8Length(std::string_view bytes) {
  for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? bytes.size() - back : bytes.size();
  }
  return bytes.size();
}

}  // namespace qm
