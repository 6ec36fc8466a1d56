/*
 * Reads the XML once from front to back, keeping a stack of the names of open elements, and cuts
 * the matching children out of the input without copying them. Scanner holds the position: its
 * methods each read one small piece and tell by their result whether it was there, and
 * rootChildrenWith decides what that means, giving up with nullopt on markup it does not take. The
 * views returned point into xml, so its bytes must outlive them.
 */
#include "platform/formats/xml_root_children.h"

#include <array>
#include <cstring>

namespace qm {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The characters a parser takes in names: ASCII letters, "_", ":" and any byte of a multi-byte
// UTF-8 sequence to start one; digits, "-" and "." too further on.
enum CharKind : unsigned char { kOther = 0, kNameStart = 1, kName = 2 };

// One lookup per byte, built at compile time: 'a' holds both bits (3), '7' only kName (2), a space
// 0.
constexpr std::array<unsigned char, 256> kKinds = [] {
  std::array<unsigned char, 256> kinds{};
  for (int c = 0; c < 256; ++c) {
    const bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
    const bool inside = start || (c >= '0' && c <= '9') || c == '-' || c == '.';
    kinds[static_cast<std::size_t>(c)] =
        static_cast<unsigned char>((start ? kNameStart : 0) | (inside ? kName : 0));
  }
  return kinds;
}();

bool isNameStart(char c) { return (kKinds[static_cast<unsigned char>(c)] & kNameStart) != 0; }

bool isNameChar(char c) { return (kKinds[static_cast<unsigned char>(c)] & kName) != 0; }

// Cuts at the first colon only: "w:style" gives "style", "a:b:c" gives "b:c".
std::string_view localNameOf(std::string_view name) {
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Folds ASCII letters only, whatever the locale; other bytes must be equal.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A position in xml_ that only moves forward. peek() reads without a bounds check, so atEnd() must
// be ruled out first.
class Scanner {
 public:
  explicit Scanner(std::string_view xml) : xml_(xml) {}

  // Position after the declaration, if any; false when it names an encoding other than UTF-8.
  bool declaration() {
    // White space must follow "<?xml": an instruction such as "<?xml-stylesheet" also gives true
    // but stays unread, and the caller then stops at its "?", which starts no name.
    if (!xml_.starts_with("<?xml") || xml_.size() < 6 || !isSpace(xml_[5])) return true;
    const std::size_t end = xml_.find("?>");
    if (end == std::string_view::npos) return false;
    const std::string_view text = xml_.substr(0, end);
    const std::size_t encoding = text.find("encoding");
    if (encoding != std::string_view::npos) {
      // The value ends at the same kind of quote that opened it. A declaration without an encoding
      // is accepted, as UTF-8 is XML's default.
      const std::size_t open = text.find_first_of("\"'", encoding);
      if (open == std::string_view::npos) return false;
      const std::size_t close = text.find(text[open], open + 1);
      if (close == std::string_view::npos ||
          !equalsIgnoringCase(text.substr(open + 1, close - open - 1), "utf-8"))
        return false;
    }
    at_ = end + 2;
    return true;
  }

  bool atEnd() const { return at_ >= xml_.size(); }
  char peek() const { return xml_[at_]; }
  std::size_t at() const { return at_; }

  void skipSpace() {
    while (!atEnd() && isSpace(peek())) ++at_;
  }

  // Moves to the next "<"; false when none is left.
  bool toNextTag() {
    if (!atEnd() && peek() == '<') return true;
    const void* found = std::memchr(xml_.data() + at_, '<', xml_.size() - at_);
    if (found == nullptr) {
      at_ = xml_.size();
      return false;
    }
    at_ = static_cast<std::size_t>(static_cast<const char*>(found) - xml_.data());
    return true;
  }

  // Names are most of a styles part's bytes: tested four bytes a step while four are left.
  std::string_view name() {
    const std::size_t start = at_;
    if (atEnd() || !isNameStart(peek())) return {};
    const char* data = xml_.data();
    std::size_t at = at_ + 1;
    // The size check comes first, so the four reads stay inside the text. In "w:styleId=" the
    // steps take ":sty" and "leId" after the "w"; the loop below takes the last three characters
    // at most.
    while (at + 4 <= xml_.size() && isNameChar(data[at]) && isNameChar(data[at + 1]) &&
           isNameChar(data[at + 2]) && isNameChar(data[at + 3]))
      at += 4;
    while (at < xml_.size() && isNameChar(data[at])) ++at;
    at_ = at;
    return xml_.substr(start, at_ - start);
  }

  // A quoted attribute value; nullopt when unclosed or holding "<".
  std::optional<std::string_view> quoted() {
    // The position moves only on success, to just after the closing quote. The other kind of quote
    // may stand inside the value.
    if (atEnd() || (peek() != '"' && peek() != '\'')) return std::nullopt;
    const char quote = peek();
    const std::size_t start = at_ + 1;
    std::size_t close = start;
    for (; close < xml_.size() && xml_[close] != quote; ++close) {
      if (xml_[close] == '<') return std::nullopt;
    }
    if (close == xml_.size()) return std::nullopt;
    at_ = close + 1;
    return xml_.substr(start, close - start);
  }

  bool take(char c) {
    if (atEnd() || peek() != c) return false;
    ++at_;
    return true;
  }

 private:
  std::string_view xml_;
  std::size_t at_ = 0;
};

}  // namespace

std::optional<std::vector<std::string_view>> rootChildrenWith(std::string_view xml, std::string_view name,
                                                              std::string_view attribute,
                                                              std::string_view value) {
  if (xml.find('\0') != std::string_view::npos) return std::nullopt;
  Scanner scan(xml);
  if (!scan.declaration()) return std::nullopt;
  scan.skipSpace();
  // Anything but white space ahead of the first tag ends here, a byte order mark included.
  if (scan.atEnd() || scan.peek() != '<') return std::nullopt;
  std::vector<std::string_view> found;
  std::vector<std::string_view> open;  // names of the open elements, the root first
  // childStart and childWanted belong to the latest child of the root: set at its start tag, read
  // at its end tag. Deeper elements leave them alone, as isChild is false for them.
  std::size_t childStart = 0;
  bool childWanted = false;
  bool rootClosed = false;
  std::size_t rootEnd = 0;
  while (scan.toNextTag()) {
    if (rootClosed) return std::nullopt;
    const std::size_t tagStart = scan.at();
    scan.take('<');
    if (scan.take('/')) {
      const std::string_view closing = scan.name();
      // Compares whole names, prefix included, so "</a:p>" does not close "<b:p>".
      if (open.empty() || closing != open.back()) return std::nullopt;
      scan.skipSpace();
      if (!scan.take('>')) return std::nullopt;
      open.pop_back();
      // With the element popped, a size of 1 means that only the root is still open, so the one
      // just closed was its child. The position is past the ">", so the slice includes the end
      // tag.
      if (open.size() == 1 && childWanted) found.push_back(xml.substr(childStart, scan.at() - childStart));
      rootClosed = open.empty();
      rootEnd = scan.at();
      continue;
    }
    const std::string_view element = scan.name();
    if (element.empty()) return std::nullopt;  // a comment, CDATA, a declaration or bad markup
    // Taken before the element is pushed: a size of 1 means its parent is the root.
    const bool isChild = open.size() == 1;
    bool wanted = isChild && localNameOf(element) == name;
    bool attributeSeen = false;
    bool selfClosing = false;
    for (;;) {
      // Remembered to see whether skipSpace moved: in a="1"b="2" nothing is skipped before b, and
      // the text is refused.
      const std::size_t before = scan.at();
      scan.skipSpace();
      if (scan.take('>')) break;
      if (scan.take('/')) {
        if (!scan.take('>')) return std::nullopt;
        selfClosing = true;
        break;
      }
      if (scan.at() == before) return std::nullopt;  // no white space before the attribute
      const std::string_view attributeName = scan.name();
      if (attributeName.empty() || !scan.take('=')) return std::nullopt;
      const std::optional<std::string_view> attributeValue = scan.quoted();
      if (!attributeValue) return std::nullopt;
      // The first attribute with this local name decides; later ones are checked for form only.
      if (wanted && !attributeSeen && localNameOf(attributeName) == attribute) {
        attributeSeen = true;
        // The value is compared as written, so one with a reference or line break counts as a
        // possible match, and the result can hold children whose decoded value differs.
        wanted =
            *attributeValue == value || attributeValue->find_first_of("&\t\n\r") != std::string_view::npos;
      }
    }
    if (isChild) {
      childStart = tagStart;
      // A child that lacks the attribute is not wanted, even if its name matches.
      childWanted = wanted && attributeSeen;
      if (selfClosing && childWanted) found.push_back(xml.substr(childStart, scan.at() - childStart));
    }
    if (!selfClosing) open.push_back(element);
    // Empty here only when the root closes itself, since a self-closing element is never pushed.
    rootClosed = open.empty();
    rootEnd = scan.at();
  }
  // rootEnd lies after the last tag read, so this catches trailing text, which holds no "<" for
  // the loop to stop at. rootClosed is still false if the root was left open.
  const std::string_view after = xml.substr(rootEnd);
  if (!rootClosed || after.find_first_not_of(" \t\n\r") != std::string_view::npos) return std::nullopt;
  return found;
}

}  // namespace qm
