// Any bytes through wrapText, the first byte choosing the width. Besides crashes, hangs and
// leaks, a finding is a result that breaks the wrap's promises: output that is not UTF-8, a
// line wider than the width, an empty line, a line that ends with a space or (but for the
// first) starts with one, or, for UTF-8 input, characters other than white space lost or added;
// and line breaks that, turned back into what they stand for, do not give a stretch of the text
// the lines were filled from.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/text/text_codec.h"
#include "platform/text/text_wrap.h"

namespace {

bool isWhiteSpace(char32_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The code points of well-formed UTF-8 text, white space left out.
std::u32string withoutWhiteSpace(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    if (!isWhiteSpace(c)) out += c;
    i += length;
  }
  return out;
}

std::size_t codePoints(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t width = 1 + data[0] % 80;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const qm::WrappedText kept = qm::wrapTextKeepingBreaks(input, width);
  const std::string& wrapped = kept.lines;
  if (wrapped != qm::wrapText(input, width)) std::abort();
  if (kept.breaks.size() != static_cast<std::size_t>(std::count(wrapped.begin(), wrapped.end(), '\n'))) {
    std::abort();
  }

  try {
    qm::decodeStrict(wrapped, "UTF-8");
  } catch (const std::runtime_error&) {
    std::abort();
  }
  bool utf8Input = true;
  try {
    qm::decodeStrict(input, "UTF-8");
  } catch (const std::runtime_error&) {
    utf8Input = false;
  }
  if (utf8Input && withoutWhiteSpace(input) != withoutWhiteSpace(wrapped)) std::abort();
  if (utf8Input && input.find('\t') == std::string_view::npos) {
    std::string spaced(input);
    for (char& c : spaced) {
      if (c == '\n' || c == '\r' || c == '\v' || c == '\f') c = ' ';
    }
    if (spaced.find(qm::unwrapped(kept)) == std::string::npos) std::abort();
  }

  std::size_t begin = 0;
  bool first = true;
  while (begin <= wrapped.size() && !wrapped.empty()) {
    std::size_t end = wrapped.find('\n', begin);
    if (end == std::string::npos) end = wrapped.size();
    const std::string_view line(wrapped.data() + begin, end - begin);
    if (line.empty() || codePoints(line) > width) std::abort();
    if (line.back() == ' ' || (!first && line.front() == ' ')) std::abort();
    first = false;
    begin = end + 1;
  }
  return 0;
}
