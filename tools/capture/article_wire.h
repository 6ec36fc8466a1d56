#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// How the page reader answers on its standard output: a record per piece, each a kind byte,
// the length of its text as 8 bytes, least significant first, and the text. The answer ends
// with an end record; a reader that fails sends a failure record with its reason instead.
namespace qm::wire {

inline constexpr char kEnd = 'e';
inline constexpr char kFailure = 'x';
inline constexpr std::size_t kHeaderBytes = 9;

inline std::string header(char kind, std::size_t length) {
  std::string bytes(1, kind);
  for (int shift = 0; shift < 64; shift += 8)
    bytes += static_cast<char>((static_cast<std::uint64_t>(length) >> shift) & 0xff);
  return bytes;
}

inline std::uint64_t lengthIn(std::string_view header) {
  std::uint64_t length = 0;
  for (std::size_t i = kHeaderBytes - 1; i >= 1; --i)
    length = (length << 8) | static_cast<unsigned char>(header[i]);
  return length;
}

}  // namespace qm::wire
