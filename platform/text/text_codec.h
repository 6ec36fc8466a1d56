#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qm {

// The system's default text encoding: the locale's codeset (the program calls
// setlocale(LC_CTYPE, "") first), with the C/POSIX locale's ASCII taken as UTF-8.
std::string defaultEncoding();

// Bytes in encoding to UTF-8. Throws std::runtime_error naming the encoding and the offset
// of the first byte sequence that is not valid in it, or an unknown encoding.
std::string decodeStrict(std::string_view bytes, const std::string& encoding);

// Bytes in encoding to UTF-8 piece by piece, by decodeStrict's rule: the texts of the pieces
// joined are decodeStrict of their bytes joined; a character cut between two pieces comes with
// the later one. Failures throw as decodeStrict's, the offset counted from the first piece.
class StrictDecoder {
 public:
  explicit StrictDecoder(const std::string& encoding);
  ~StrictDecoder();
  StrictDecoder(const StrictDecoder&) = delete;
  StrictDecoder& operator=(const StrictDecoder&) = delete;

  // Puts into text (replacing what it held, reusing its memory) the text of the next bytes, as
  // far as it is complete.
  void decode(std::string_view bytes, std::string& text);
  // Ends the bytes: throws when they end inside a character.
  void finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Bytes in encoding to UTF-8, invalid byte sequences left out.
std::string decodeDropping(std::string_view bytes, const std::string& encoding);

// UTF-8 to bytes in encoding. Throws std::runtime_error naming the first character the
// encoding can't hold, or when utf8 is not valid UTF-8.
std::string encodeStrict(std::string_view utf8, const std::string& encoding);

// UTF-8 to bytes in encoding; a character the encoding can't hold is written as
// escapeOf(character), itself in the encoding. Throws std::runtime_error when utf8 is not
// valid UTF-8.
std::string encodeEscaping(std::string_view utf8, const std::string& encoding);

// Bytes in encoding to UTF-8, for names that need not be text: each byte that is no character
// in encoding stays as it is (and so the result is not valid UTF-8 where there is one). Throws
// std::runtime_error for an unknown encoding.
std::string decodeKeepingBytes(std::string_view bytes, const std::string& encoding);

// The reverse of decodeKeepingBytes: UTF-8 to bytes in encoding, where each byte that is not part
// of valid UTF-8 stays as it is, and so do the UTF-8 bytes of a character that encoding can't
// hold. Throws std::runtime_error for an unknown encoding.
std::string encodeKeepingBytes(std::string_view text, const std::string& encoding);

// "\N{NAME}" with the character's Unicode name; for a character without one (controls,
// private use, unassigned code points, surrogates) "\xhh", "\uhhhh" or "\Uhhhhhhhh", the
// code point in lower-case hexadecimal, in the fewest of those forms that hold it.
std::string escapeOf(char32_t character);

}  // namespace qm
