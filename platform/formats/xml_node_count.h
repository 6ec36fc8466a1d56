#pragma once

#include <cstdint>
#include <string_view>

namespace qm {

// An upper bound on the nodes an XML parser such as pugixml allocates for a text, counted from
// its bytes as they arrive in pieces of any size: each "<" that does not open an end tag (an
// element, CDATA section, comment, declaration or processing instruction), each "=" (every
// attribute has one), and each stretch of text between ">" and "<" that is a text node (one
// holding anything but white space, or white space alone right before an end tag). Bytes inside
// attribute values, comments or CDATA may be counted too: the bound never falls short.
class XmlNodeCount {
 public:
  void add(std::string_view bytes);
  std::uint64_t count() const { return count_; }

 private:
  enum class Place : std::uint8_t { text, afterOpen, markup };
  std::uint64_t count_ = 0;
  Place place_ = Place::text;
  bool textSeen_ = false;     // the text since the last ">" is not empty
  bool textSolid_ = false;    // ... and holds more than white space
  bool blankBefore_ = false;  // at the "<" just read: the text before it was white space alone
};

}  // namespace qm
