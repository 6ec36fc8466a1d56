#include "platform/formats/xml_node_count.h"

#include <algorithm>
#include <cstring>

namespace qm {

namespace {

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// How many bytes of text equal byte, eight at a time.
std::uint64_t countOf(std::string_view text, char byte) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  const std::uint64_t pattern = 0x0101010101010101ull * static_cast<unsigned char>(byte);
  std::uint64_t count = 0;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    const std::uint64_t same = word ^ pattern;                               // a zero byte where the byte is
    const std::uint64_t found = ~(((same & kLow7) + kLow7) | same | kLow7);  // 0x80 in each
    count += ((found >> 7) * 0x0101010101010101ull) >> 56;                   // sum of the 0/1 bytes
  }
  for (; i < text.size(); ++i) count += text[i] == byte ? 1u : 0u;
  return count;
}

// The first byte c in [at, end), or end.
const char* findByte(const char* at, const char* end, char c) {
  const void* found = std::memchr(at, c, static_cast<std::size_t>(end - at));
  return found == nullptr ? end : static_cast<const char*>(found);
}

}  // namespace

void XmlNodeCount::add(std::string_view bytes) {
  count_ += countOf(bytes, '=');
  const char* at = bytes.data();
  const char* const end = at + bytes.size();
  while (at != end) {
    switch (place_) {
      case Place::text: {
        const char* open = *at == '<' ? at : findByte(at, end, '<');
        if (open != at) {
          textSeen_ = true;
          textSolid_ = textSolid_ || std::any_of(at, open, [](char c) { return !isXmlSpace(c); });
        }
        at = open;
        if (at == end) break;
        ++at;
        if (textSolid_) ++count_;
        blankBefore_ = textSeen_ && !textSolid_;
        place_ = Place::afterOpen;
        break;
      }
      case Place::afterOpen:
        // Anything but an end tag opens a node of its own; before an end tag, white space alone
        // may be a text node (the only child of its element).
        if (*at != '/' || blankBefore_) ++count_;
        place_ = Place::markup;
        break;
      case Place::markup:
        at = findByte(at, end, '>');
        if (at == end) break;
        ++at;
        textSeen_ = false;
        textSolid_ = false;
        place_ = Place::text;
        break;
    }
  }
}

}  // namespace qm
