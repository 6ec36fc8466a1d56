#include "platform/text/text_wrap.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

namespace qm {

namespace {

constexpr std::size_t kTabSize = 8;
constexpr UChar32 kReplacement = 0xFFFD;

// What the chunk rules need to know of each character.
enum Class : std::uint8_t {
  kSpace = 1,
  kHyphen = 2,
  kWord = 4,       // a Unicode letter or number, or the underscore
  kLetter = 8,     // a word character other than a decimal digit
  kWordPunct = 16  // a word character or one of ! " ' & . , ?
};

struct Text {
  std::vector<UChar32> chars;
  std::vector<std::uint8_t> classes;

  bool is(std::size_t i, Class c) const { return i < chars.size() && (classes[i] & c) != 0; }
};

std::uint8_t classifyAny(UChar32 c) {
  if (c == ' ') return kSpace;
  if (c == '-') return kHyphen;
  const bool word = c == '_' || u_isalpha(c) || u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
  if (word) {
    const bool digit = u_charType(c) == U_DECIMAL_DIGIT_NUMBER;
    return kWord | kWordPunct | (digit ? 0 : kLetter);
  }
  switch (c) {
    case '!':
    case '"':
    case '\'':
    case '&':
    case '.':
    case ',':
    case '?':
      return kWordPunct;
    default:
      return 0;
  }
}

// The classes of the ASCII characters, looked up once.
const std::array<std::uint8_t, 128> kAsciiClasses = [] {
  std::array<std::uint8_t, 128> classes{};
  for (UChar32 c = 0; c < 128; ++c) classes[static_cast<std::size_t>(c)] = classifyAny(c);
  return classes;
}();

std::uint8_t classify(UChar32 c) {
  return c < 128 ? kAsciiClasses[static_cast<std::size_t>(c)] : classifyAny(c);
}

// Decodes the text, expands tabs and turns the other white space into spaces.
Text normalized(std::string_view utf8) {
  if (utf8.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::length_error("text too long to wrap");
  }
  Text text;
  text.chars.reserve(utf8.size());
  const auto length = static_cast<std::int32_t>(utf8.size());
  std::size_t column = 0;
  for (std::int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(utf8.data(), i, length, c);
    if (c < 0) c = kReplacement;
    if (c == '\t') {
      const std::size_t spaces = kTabSize - column % kTabSize;
      text.chars.insert(text.chars.end(), spaces, ' ');
      column += spaces;
      continue;
    }
    ++column;
    if (c == '\n' || c == '\r') column = 0;
    if (c == '\n' || c == '\r' || c == '\v' || c == '\f') c = ' ';
    text.chars.push_back(c);
  }
  text.classes.reserve(text.chars.size());
  for (UChar32 c : text.chars) text.classes.push_back(classify(c));
  return text;
}

struct Chunk {
  std::size_t begin;
  std::size_t end;
  bool blank;  // a run of spaces
  std::size_t size() const { return end - begin; }
};

// A run of two or more hyphens starting at i and followed by a word character.
bool dashBeforeWord(const Text& text, std::size_t i) {
  std::size_t end = i;
  while (text.is(end, kHyphen)) ++end;
  return end - i >= 2 && text.is(end, kWord);
}

// The hyphen at i ends a chunk: two letters (or letter, hyphen, letter) stand before it and a
// letter, at most one hyphen, and a letter after it.
bool splitsAfterHyphen(const Text& text, std::size_t i) {
  const bool before =
      i >= 2 && text.is(i - 1, kLetter) &&
      (text.is(i - 2, kLetter) || (i >= 3 && text.is(i - 2, kHyphen) && text.is(i - 3, kLetter)));
  const bool after = text.is(i + 1, kLetter) &&
                     (text.is(i + 2, kLetter) || (text.is(i + 2, kHyphen) && text.is(i + 3, kLetter)));
  return before && after;
}

// The end of the word chunk that starts at begin (a character that is not a space).
std::size_t wordEnd(const Text& text, std::size_t begin) {
  for (std::size_t end = begin + 1;; ++end) {
    if (text.is(end, kHyphen) && splitsAfterHyphen(text, end)) return end + 1;
    if (end == text.chars.size() || text.is(end, kSpace)) return end;
    if (text.is(end - 1, kWordPunct) && dashBeforeWord(text, end)) return end;
  }
}

std::vector<Chunk> chunksOf(const Text& text) {
  std::vector<Chunk> chunks;
  const std::size_t n = text.chars.size();
  for (std::size_t begin = 0; begin < n;) {
    std::size_t end = begin;
    bool blank = false;
    if (text.is(begin, kSpace)) {
      while (text.is(end, kSpace)) ++end;
      blank = true;
    } else if (text.is(begin, kHyphen) && begin > 0 && text.is(begin - 1, kWordPunct) &&
               dashBeforeWord(text, begin)) {
      while (text.is(end, kHyphen)) ++end;
    } else {
      end = wordEnd(text, begin);
    }
    chunks.push_back({begin, end, blank});
    begin = end;
  }
  return chunks;
}

void appendUtf8(std::string& out, const Text& text, std::size_t begin, std::size_t end) {
  for (std::size_t i = begin; i < end; ++i) {
    if (text.chars[i] < 0x80) {
      out += static_cast<char>(text.chars[i]);
      continue;
    }
    char buffer[U8_MAX_LENGTH];
    std::int32_t length = 0;
    U8_APPEND_UNSAFE(buffer, length, text.chars[i]);
    out.append(buffer, static_cast<std::size_t>(length));
  }
}

}  // namespace

std::string wrapText(std::string_view utf8Text, std::size_t width) {
  if (width == 0) throw std::invalid_argument("wrap width must be positive");
  const Text text = normalized(utf8Text);
  std::vector<Chunk> chunks = chunksOf(text);
  std::string out;
  out.reserve(utf8Text.size() + utf8Text.size() / width + 1);
  bool anyLine = false;
  std::size_t next = 0;
  while (next < chunks.size()) {
    // A line never starts with spaces, except the first line of the text.
    if (anyLine && chunks[next].blank) ++next;

    std::size_t lineBegin = next < chunks.size() ? chunks[next].begin : 0;
    std::size_t lineEnd = lineBegin;
    std::size_t length = 0;
    std::size_t pieces = 0;
    const Chunk* last = nullptr;
    while (next < chunks.size() && length + chunks[next].size() <= width) {
      length += chunks[next].size();
      lineEnd = chunks[next].end;
      last = &chunks[next];
      ++pieces;
      ++next;
    }
    // Lines only ever hold chunks of at most width characters: a longer one fills the
    // rest of this line and stays, shortened, for the next.
    Chunk head{};
    if (next < chunks.size() && chunks[next].size() > width && length < width) {
      Chunk& chunk = chunks[next];
      head = {chunk.begin, chunk.begin + (width - length), chunk.blank};
      chunk.begin = head.end;
      lineEnd = head.end;
      last = &head;
      ++pieces;
    }
    if (last != nullptr && last->blank) {
      lineEnd = last->begin;
      --pieces;
    }
    if (pieces > 0) {
      if (anyLine) out += '\n';
      appendUtf8(out, text, lineBegin, lineEnd);
      anyLine = true;
    }
  }
  return out;
}

}  // namespace qm
