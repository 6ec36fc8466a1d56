/*
 * Turns UTF-8 text into a text file's bytes, line ends first and encoding second, and hands them
 * to the writer's output; bytes already encoded go through the line-end step alone.
 */
#include "platform/text/text_writer.h"

#include "platform/text/text_codec.h"
#include "platform/text/text_file.h"

namespace qm {

namespace {

// Every "\n" of text as lineEnd.
std::string withLineEnds(std::string_view text, std::string_view lineEnd) {
  std::string out;
  // Leaves room for one added byte in 16: 160 bytes reserve 170, enough for ten "\n" grown to
  // "\r\n"; with more, the string reallocates.
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n')
      out += lineEnd;
    else
      out += c;
  }
  return out;
}

std::string encoded(std::string_view text, const std::string& encoding, Unencodable unencodable) {
  return unencodable == Unencodable::kRefuse ? encodeStrict(text, encoding) : encodeEscaping(text, encoding);
}

}  // namespace

std::string textFileBytes(std::string_view text, const std::string& encoding, Unencodable unencodable) {
  const std::string_view lineEnd = platformLineEnd();
  if (lineEnd == "\n") return encoded(text, encoding, unencodable);
  // Line ends are replaced before encoding, so that an added "\r" is encoded like the rest of the
  // text.
  return encoded(withLineEnds(text, lineEnd), encoding, unencodable);
}

TextWriter::TextWriter(Output output, std::string encoding, Unencodable unencodable)
    : output_(std::move(output)), encoding_(std::move(encoding)), unencodable_(unencodable) {}

void TextWriter::write(std::string_view text) { output_(textFileBytes(text, encoding_, unencodable_)); }

void TextWriter::writeEncoded(std::string_view bytes) {
  const std::string_view lineEnd = platformLineEnd();
  // Here the caller's bytes go to the output without a copy.
  if (lineEnd == "\n") {
    output_(bytes);
  } else {
    output_(withLineEnds(bytes, lineEnd));
  }
}

}  // namespace qm
