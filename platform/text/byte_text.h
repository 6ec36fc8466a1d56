#pragma once

#include <string>

namespace qm {

// How text in an encoding may be searched and cut as raw bytes, with bytes that don't decode
// kept where they are: the result is the same as cutting the decoded text.
enum class ByteLayout {
  kUtf8,             // UTF-8
  kAsciiSingleByte,  // one byte a character, the first 128 bytes ASCII (ISO-8859-1, windows-1252...)
  kOther,            // multi-byte encodings other than UTF-8: decode first
};

ByteLayout byteLayoutOf(const std::string& encoding);

}  // namespace qm
