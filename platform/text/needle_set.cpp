#include "platform/text/needle_set.h"

#include <algorithm>
#include <cstring>

namespace qm {

namespace {

// Roughly how common byte is in text, higher for more common: the space, then lower-case
// letters in the order of their frequency in English, bytes of other characters than ASCII,
// capitals, digits, and the rest.
int commonness(unsigned char byte) {
  constexpr std::string_view kLettersByFrequency = "etaoinshrdlcumwfgypbvkjxqz";
  if (byte == ' ') return 100;
  if (byte >= 'a' && byte <= 'z')
    return 90 - 3 * static_cast<int>(kLettersByFrequency.find(static_cast<char>(byte)));
  if (byte >= 0x80) return 50;
  if (byte >= 'A' && byte <= 'Z') {
    return 30 - static_cast<int>(kLettersByFrequency.find(static_cast<char>(byte - 'A' + 'a')));
  }
  if (byte >= '0' && byte <= '9') return 20;
  return 10;
}

// Where the byte of needle that is likely rarest in text is, the first of equals.
std::size_t rarestByte(const std::string& needle) {
  const auto rarer = [](char a, char b) {
    return commonness(static_cast<unsigned char>(a)) < commonness(static_cast<unsigned char>(b));
  };
  return static_cast<std::size_t>(std::min_element(needle.begin(), needle.end(), rarer) - needle.begin());
}

}  // namespace

NeedleSet::NeedleSet(const std::vector<std::string>& needles) {
  for (const std::string& needle : needles) {
    needles_.push_back({needle, needle.empty() ? 0 : rarestByte(needle)});
    longest_ = std::max(longest_, needle.size());
  }
}

bool NeedleSet::anyIn(std::string_view text) const {
  return std::any_of(needles_.begin(), needles_.end(),
                     [&](const Needle& needle) { return occursIn(needle, text); });
}

bool NeedleSet::occursIn(const Needle& needle, std::string_view text) {
  const std::string& bytes = needle.bytes;
  if (bytes.size() > text.size()) return false;
  if (bytes.empty()) return true;
  const char anchor = bytes[needle.anchor];
  // The anchor's first and last places that leave room for the whole needle around it.
  const char* from = text.data() + needle.anchor;
  const char* const last = text.data() + (text.size() - bytes.size()) + needle.anchor;
  while (from <= last) {
    const auto* at =
        static_cast<const char*>(std::memchr(from, anchor, static_cast<std::size_t>(last - from) + 1));
    if (at == nullptr) return false;
    if (std::memcmp(at - needle.anchor, bytes.data(), bytes.size()) == 0) return true;
    from = at + 1;
  }
  return false;
}

}  // namespace qm
