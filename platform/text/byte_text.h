#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qm {

// How text in an encoding may be searched and cut as raw bytes, with bytes that don't decode
// kept where they are: the result is the same as cutting the decoded text.
enum class ByteLayout {
  kUtf8,             // UTF-8
  kAsciiSingleByte,  // one byte a character, the first 128 bytes ASCII (ISO-8859-1, windows-1252...)
  kOther,            // multi-byte encodings other than UTF-8: decode first
};

ByteLayout byteLayoutOf(const std::string& encoding);

// True when bytes are well-formed UTF-8.
bool isValidUtf8(std::string_view bytes);

// The length of bytes without the UTF-8 character cut at their end, if any: where the last
// lead byte begins when fewer bytes follow it than it announces, else bytes' size.
std::size_t wholeUtf8Length(std::string_view bytes);

// True when every byte is below 0x80.
bool isAscii(std::string_view bytes);

}  // namespace qm
