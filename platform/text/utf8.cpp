/*
 * Checks, measures, repairs and builds UTF-8 held in byte strings. Validation, repair and escaping
 * all step with decodeNext, which moves an index past one character or one invalid sequence, so
 * they agree on where an error starts and ends. The two functions that find a place to cut only
 * tell lead bytes from continuation bytes and validate nothing.
 */
#include "platform/text/utf8.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace qm {

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// The length of the run of ASCII bytes at the start of bytes, looked at 32, then eight at a time.
std::size_t asciiPrefixLength(std::string_view bytes) {
  std::size_t i = 0;
  for (; i + 32 <= bytes.size(); i += 32) {
    std::uint64_t any = 0;
    for (std::size_t word = 0; word < 32; word += 8) {
      std::uint64_t bits = 0;
      std::memcpy(&bits, bytes.data() + i + word, 8);
      any |= bits;
    }
    // i stays at the start of this block, and the finer loops below find the exact byte: with 40
    // bytes and the first non-ASCII one at 35, i goes 32, then 35.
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

// nextUtf8, which the loops of this file call as this, so that it is inlined in them.
inline std::optional<char32_t> decodeNext(std::string_view bytes, std::size_t& index) {
  UChar32 c = 0;
  // U8_NEXT makes c negative for an ill-formed sequence but still moves index by at least one
  // byte, so the callers' loops end.
  U8_NEXT(reinterpret_cast<const std::uint8_t*>(bytes.data()), index, bytes.size(), c);
  if (c < 0) return std::nullopt;
  return static_cast<char32_t>(c);
}

}  // namespace

bool isAscii(std::string_view bytes) { return asciiPrefixLength(bytes) == bytes.size(); }

std::optional<char32_t> nextUtf8(std::string_view bytes, std::size_t& index) {
  return decodeNext(bytes, index);
}

// Each run of ASCII is skipped many bytes at a time, so text with a few other characters here
// and there is checked almost as fast as plain ASCII.
bool isValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  for (;;) {
    i += asciiPrefixLength(bytes.substr(i));
    if (i == bytes.size()) return true;
    if (!decodeNext(bytes, i)) return false;
  }
}

std::size_t wholeUtf8Length(std::string_view bytes) {
  // Three bytes back are enough, as a cut character lacks at least one of its four at most. For 61
  // E2 82, back 2 finds E2, which announces 3 bytes, so the result is 1.
  for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if (U8_IS_TRAIL(byte)) continue;
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? bytes.size() - back : bytes.size();
  }
  return bytes.size();
}

std::size_t utf8PrefixLength(std::string_view bytes, std::size_t maxBytes) {
  std::size_t length = std::min(maxBytes, bytes.size());
  while (length > 0 && length < bytes.size() && U8_IS_TRAIL(bytes[length])) --length;
  return length;
}

std::string repairUtf8(std::string_view bytes) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(bytes.size());
  std::size_t index = 0;
  std::size_t validFrom = 0;
  while (index < bytes.size()) {
    const std::size_t start = index;
    if (!decodeNext(bytes, index)) {
      // Valid text is copied in whole runs, only when an error ends one. For 61 FF 62 this appends
      // "a", and the append after the loop adds "b".
      out.append(bytes.substr(validFrom, start - validFrom));
      out.append(kReplacement);
      validFrom = index;
    }
  }
  out.append(bytes.substr(validFrom));
  return out;
}

std::string escapeInvalidUtf8(std::string_view bytes) {
  if (isValidUtf8(bytes)) return std::string(bytes);
  constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() + 16);
  std::size_t index = 0;
  while (index < bytes.size()) {
    const std::size_t start = index;
    if (decodeNext(bytes, index)) {
      out.append(bytes.substr(start, index - start));
      continue;
    }
    for (std::size_t i = start; i < index; ++i) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      out += "\\x";
      out += kDigits[byte >> 4];
      out += kDigits[byte & 0xF];
    }
  }
  return out;
}

void appendUtf8(std::string& out, char32_t code) {
  std::uint8_t bytes[U8_MAX_LENGTH];
  std::int32_t length = 0;
  // This macro doesn't check the range of code.
  U8_APPEND_UNSAFE(bytes, length, code);
  out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

}  // namespace qm
