#include "platform/text/text_wrap.h"

#include <unicode/uchar.h>

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/text/utf8.h"

namespace qm {

namespace {

constexpr std::size_t kTabSize = 8;
constexpr char32_t kReplacementCharacter = 0xFFFD;

// What the chunk rules need to know of each character, and the length of its UTF-8 form.
enum Class : std::uint8_t {
  kSpace = 1,
  kHyphen = 2,
  kWord = 4,        // a Unicode letter or number, or the underscore
  kLetter = 8,      // a word character other than a decimal digit
  kWordPunct = 16,  // a word character or one of ! " ' & . , ?
  kEnd = 32,        // past the end of the text: no class of its own
  kLengthShift = 6  // bits 6-7: the length of the UTF-8 form less one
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

// Classes of the positions before the text and after it, so that the rules may look three
// characters either way without bounds checks.
constexpr std::size_t kPadding = 4;

// The text decoded, tabs expanded and the other white space turned into spaces: its UTF-8
// bytes (well-formed) and the class of each character.
struct Text {
  std::string bytes;
  std::vector<std::uint8_t> padded;  // kPadding zeros, a class per character, kPadding kEnd
  std::size_t size = 0;              // characters

  // The class of character i, for i from -kPadding to size + kPadding - 1.
  std::uint8_t at(std::ptrdiff_t i) const {
    return padded[static_cast<std::size_t>(i + std::ptrdiff_t{kPadding})];
  }
  bool is(std::size_t i, Class c) const { return (at(static_cast<std::ptrdiff_t>(i)) & c) != 0; }
  // The bytes of the characters [begin, end).
  std::size_t bytesOf(std::size_t begin, std::size_t end) const {
    if (bytes.size() == size) return end - begin;  // one byte a character throughout
    std::size_t total = 0;
    for (std::size_t i = begin; i < end; ++i) {
      total += static_cast<std::size_t>(at(static_cast<std::ptrdiff_t>(i)) >> kLengthShift) + 1;
    }
    return total;
  }
};

void addChar(Text& text, std::uint8_t klass, std::size_t length) {
  text.padded.push_back(static_cast<std::uint8_t>(klass | ((length - 1) << kLengthShift)));
}

Text normalized(std::string_view utf8) {
  Text text;
  text.bytes.reserve(utf8.size());
  text.padded.reserve(utf8.size() + 2 * kPadding);
  text.padded.assign(kPadding, 0);
  std::size_t column = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    // Printable ASCII (nearly all text) goes over in runs.
    std::size_t plain = i;
    while (plain < utf8.size() && utf8[plain] >= 0x20 && utf8[plain] < 0x7F) ++plain;
    if (plain > i) {
      const std::size_t run = plain - i;
      const std::string_view chars = utf8.substr(i, run);
      text.bytes.append(chars);
      const std::size_t first = text.padded.size();
      text.padded.resize(first + run);
      std::uint8_t* classes = text.padded.data() + first;
      for (std::size_t k = 0; k < run; ++k) classes[k] = kAsciiClasses[static_cast<unsigned char>(chars[k])];
      column += run;
      i = plain;
      continue;
    }
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte == '\t') {
      const std::size_t spaces = kTabSize - column % kTabSize;
      text.bytes.append(spaces, ' ');
      for (std::size_t k = 0; k < spaces; ++k) addChar(text, kSpace, 1);
      column += spaces;
      ++i;
      continue;
    }
    ++column;
    if (byte < 0x80) {
      char c = static_cast<char>(byte);
      if (c == '\n' || c == '\r') column = 0;
      if (c == '\n' || c == '\r' || c == '\v' || c == '\f') c = ' ';
      text.bytes += c;
      addChar(text, kAsciiClasses[static_cast<unsigned char>(c)], 1);
      ++i;
      continue;
    }
    // A character nextUtf8 decodes is well-formed, so its bytes are already its shortest form.
    const std::size_t start = i;
    const std::optional<char32_t> c = nextUtf8(utf8, i);
    const std::size_t before = text.bytes.size();
    if (c)
      text.bytes.append(utf8.substr(start, i - start));
    else
      appendUtf8(text.bytes, kReplacementCharacter);
    addChar(text, classifyAny(static_cast<UChar32>(c.value_or(kReplacementCharacter))),
            text.bytes.size() - before);
  }
  text.size = text.padded.size() - kPadding;
  text.padded.insert(text.padded.end(), kPadding, kEnd);
  return text;
}

// A stretch of characters [begin, end) and of bytes [byteBegin, byteEnd).
struct Chunk {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t byteBegin = 0;
  std::size_t byteEnd = 0;
  bool blank = false;  // a run of spaces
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
  const auto at = [&](std::size_t k) { return text.at(static_cast<std::ptrdiff_t>(i + k) - 3); };
  const bool before = (at(2) & kLetter) && ((at(1) & kLetter) || ((at(1) & kHyphen) && (at(0) & kLetter)));
  const bool after = (at(4) & kLetter) && ((at(5) & kLetter) || ((at(5) & kHyphen) && (at(6) & kLetter)));
  return before && after;
}

// The end of the word chunk that starts at begin (a character that is not a space).
std::size_t wordEnd(const Text& text, std::size_t begin) {
  for (std::size_t end = begin + 1;; ++end) {
    const std::uint8_t klass = text.at(static_cast<std::ptrdiff_t>(end));
    if ((klass & (kHyphen | kSpace | kEnd)) == 0) continue;
    if ((klass & kHyphen) == 0) return end;
    if (splitsAfterHyphen(text, end)) return end + 1;
    if (text.is(end - 1, kWordPunct) && dashBeforeWord(text, end)) return end;
  }
}

// Cuts the text into chunks one at a time, front to back.
class Chunks {
 public:
  explicit Chunks(const Text& text) : text_(text) {}

  // The next chunk; false at the end of the text.
  bool next(Chunk& chunk) {
    const std::size_t begin = position_;
    if (begin == text_.size) return false;
    std::size_t end = begin;
    bool blank = false;
    if (text_.is(begin, kSpace)) {
      while (text_.is(end, kSpace)) ++end;
      blank = true;
    } else if (text_.is(begin, kHyphen) && text_.is(begin - 1, kWordPunct) && dashBeforeWord(text_, begin)) {
      while (text_.is(end, kHyphen)) ++end;
    } else {
      end = wordEnd(text_, begin);
    }
    chunk = {begin, end, bytePosition_, bytePosition_ + text_.bytesOf(begin, end), blank};
    position_ = end;
    bytePosition_ = chunk.byteEnd;
    return true;
  }

 private:
  const Text& text_;
  std::size_t position_ = 0;
  std::size_t bytePosition_ = 0;
};

// The wrap itself; when breaks is given, it gets the spaces dropped at each line break.
std::string wrap(std::string_view utf8Text, std::size_t width, std::vector<std::size_t>* breaks) {
  if (width == 0) throw std::invalid_argument("wrap width must be positive");
  const Text text = normalized(utf8Text);
  Chunks chunks(text);
  std::string out;
  out.reserve(text.bytes.size() + text.bytes.size() / width + 1);
  bool anyLine = false;
  std::size_t previousLineEnd = 0;
  Chunk pending;
  bool more = chunks.next(pending);
  while (more) {
    // A line never starts with spaces, except the first line of the text.
    if (anyLine && pending.blank) more = chunks.next(pending);

    std::size_t lineBegin = more ? pending.byteBegin : 0;
    std::size_t lineEnd = lineBegin;
    std::size_t length = 0;
    std::size_t pieces = 0;
    Chunk last;
    while (more && length + pending.size() <= width) {
      length += pending.size();
      lineEnd = pending.byteEnd;
      last = pending;
      ++pieces;
      more = chunks.next(pending);
    }
    // Lines only ever hold chunks of at most width characters: a longer one fills the
    // rest of this line and stays, shortened, for the next.
    if (more && pending.size() > width && length < width) {
      const std::size_t cut = pending.begin + (width - length);
      const std::size_t byteCut = pending.byteBegin + text.bytesOf(pending.begin, cut);
      last = {pending.begin, cut, pending.byteBegin, byteCut, pending.blank};
      pending.begin = cut;
      pending.byteBegin = byteCut;
      lineEnd = byteCut;
      ++pieces;
    }
    if (pieces > 0 && last.blank) {
      lineEnd = last.byteBegin;
      --pieces;
    }
    if (pieces > 0) {
      if (anyLine) {
        out += '\n';
        // Only spaces lie between two lines, one byte each.
        if (breaks != nullptr) breaks->push_back(lineBegin - previousLineEnd);
      }
      out.append(text.bytes, lineBegin, lineEnd - lineBegin);
      previousLineEnd = lineEnd;
      anyLine = true;
    }
  }
  return out;
}

}  // namespace

std::string wrapText(std::string_view utf8Text, std::size_t width) { return wrap(utf8Text, width, nullptr); }

WrappedText wrapTextKeepingBreaks(std::string_view utf8Text, std::size_t width) {
  WrappedText wrapped;
  wrapped.lines = wrap(utf8Text, width, &wrapped.breaks);
  return wrapped;
}

std::string unwrapped(const WrappedText& wrapped) {
  std::string text;
  std::size_t extra = 0;
  for (const std::size_t spaces : wrapped.breaks) extra += spaces;
  text.reserve(wrapped.lines.size() + extra);
  std::size_t lineBegin = 0;
  for (const std::size_t spaces : wrapped.breaks) {
    const std::size_t lineEnd = wrapped.lines.find('\n', lineBegin);
    text.append(wrapped.lines, lineBegin, lineEnd - lineBegin);
    text.append(spaces, ' ');
    lineBegin = lineEnd + 1;
  }
  text.append(wrapped.lines, lineBegin);
  return text;
}

}  // namespace qm
