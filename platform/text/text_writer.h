#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace qm {

// What is written for a character that the encoding can't hold.
enum class Unencodable {
  kRefuse,  // nothing: the write throws (encodeStrict)
  kEscape,  // its escape (encodeEscaping)
};

// The bytes of UTF-8 text as a text file holds them: each "\n" as the platform's line end
// (platformLineEnd), then in encoding. Throws std::runtime_error when text is not valid UTF-8,
// for an unknown encoding, and with Unencodable::kRefuse at a character encoding can't hold.
std::string textFileBytes(std::string_view text, const std::string& encoding, Unencodable unencodable);

// Writes text, piece by piece, to an output of bytes as textFileBytes makes it: the one writer
// of the program's text files. Each piece is made whole before the output is given any of it,
// so a piece that can't be written gives the output nothing. What becomes of the bytes (a file
// made anew, replaced only once complete, when it is flushed) is the output's to guarantee.
class TextWriter {
 public:
  using Output = std::function<void(std::string_view bytes)>;

  TextWriter(Output output, std::string encoding, Unencodable unencodable);
  // Writes to out, anything with a write(std::string_view) such as a FileWriter or a
  // ReplacingFile, which must outlive the writer. Its failures leave write as they are thrown.
  template <class Out>
  requires requires(Out& out, std::string_view bytes) { out.write(bytes); }
  TextWriter(Out& out, std::string encoding, Unencodable unencodable)
      : TextWriter(Output([&out](std::string_view bytes) { out.write(bytes); }), std::move(encoding),
                   unencodable) {}

  // Writes UTF-8 text; throws as textFileBytes.
  void write(std::string_view text);
  // Writes bytes that are in the encoding already, such as lines carried over unchanged from a
  // file in it, with only each "\n" byte turned into the platform's line end. The encoding
  // must write "\n" as that one byte (UTF-8, or one byte a character with ASCII below 0x80).
  void writeEncoded(std::string_view bytes);

 private:
  Output output_;
  std::string encoding_;
  Unencodable unencodable_;
};

}  // namespace qm
