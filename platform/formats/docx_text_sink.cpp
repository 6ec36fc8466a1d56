#include "platform/formats/docx_text_sink.h"

#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/text/utf8.h"

namespace qm {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

// Characters that the HTML parser's input stream replaces (after carriage returns became line
// feeds): C0 controls but tab, line feed, form feed and carriage return; DEL and the C1
// controls; the non-characters.
bool isReplaced(char32_t code) {
  return (code >= 0x01 && code <= 0x08) || code == 0x0B || (code >= 0x0E && code <= 0x1F) ||
         (code >= 0x7F && code <= 0x9F) || (code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE;
}

// Printable ASCII, tabs and line feeds: what the parser's input stream passes as it is.
bool isPlain(char byte) { return (byte >= 0x20 && byte < 0x7F) || byte == '\t' || byte == '\n'; }

// Whether the eight bytes at data are all printable ASCII: none has its high bit set, none is
// below 0x20, none is 0x7F (each test is exact for the word as a whole).
bool isPrintableWord(const char* data) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  std::uint64_t word;
  std::memcpy(&word, data, sizeof word);
  const std::uint64_t below = (word - 0x20 * kOnes) & ~word & kHigh;
  const std::uint64_t del = word ^ (0x7F * kOnes);
  const std::uint64_t isDel = (del - kOnes) & ~del & kHigh;
  return ((word & kHigh) | below | isDel) == 0;
}

// The length of the run of plain bytes that text begins with, mostly eight bytes at a time.
std::size_t plainRun(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (i + 8 <= text.size() && isPrintableWord(text.data() + i)) {
      i += 8;
    } else if (isPlain(text[i])) {
      ++i;
    } else {
      break;
    }
  }
  return i;
}

// Appends stretch as the parser decodes it (see TextSink).
void appendDecoded(std::string& out, std::string_view stretch) {
  std::size_t i = 0;
  while (i < stretch.size()) {
    // Plain bytes (nearly all text) pass in one append.
    const std::size_t plain = i + plainRun(stretch.substr(i));
    out.append(stretch.substr(i, plain - i));
    i = plain;
    if (i == stretch.size()) break;
    if (stretch[i] == '\r') {
      out += '\n';
      i += i + 1 < stretch.size() && stretch[i + 1] == '\n' ? 2u : 1u;
      continue;
    }
    const std::size_t start = i;
    const std::optional<char32_t> code = nextUtf8(stretch, i);
    if (code && !isReplaced(*code)) {
      out.append(stretch.substr(start, i - start));
    } else {
      out += kReplacement;
    }
  }
}

}  // namespace

void TextSink::text(std::string_view text) {
  if (text.empty()) return;
  ++events_;
  if (tagPending_) {
    finish();
    tagPending_ = false;
  }
  out_ += text;
}

// The stretch is decoded from its first byte that is not plain text on (the bytes before it
// pass as they are), so text that needs no decoding is never copied again.
void TextSink::finish() {
  const std::size_t odd = stretchBegin_ + plainRun(std::string_view(out_).substr(stretchBegin_));
  if (odd < out_.size()) {
    const std::string rest = out_.substr(odd);
    out_.resize(odd);
    appendDecoded(out_, rest);
  }
  stretchBegin_ = out_.size();
}

}  // namespace qm
