#include "platform/text/text_file_search.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/os/file_reader.h"
#include "platform/text/byte_text.h"
#include "platform/text/utf8.h"

namespace qm {

namespace {

bool holdsALineEnd(const std::vector<std::string>& needles) {
  return std::any_of(needles.begin(), needles.end(), [](const std::string& needle) {
    return needle.find_first_of("\r\n") != std::string::npos;
  });
}

}  // namespace

TextFileSearch::TextFileSearch(const std::string& encoding, const std::vector<std::string>& needles,
                               std::size_t pieceBytes)
    : encoding_(encoding),
      needles_(needles),
      pieceBytes_(pieceBytes),
      bytesAreText_(byteLayoutOf(encoding) == ByteLayout::kUtf8 && !holdsALineEnd(needles)) {}

bool TextFileSearch::holdsAny(const std::string& path) {
  return bytesAreText_ ? holdsAnyInBytes(path) : holdsAnyInDecoded(path);
}

// A buffer of at least size bytes, left as it was, grown only for a larger file than before.
char* TextFileSearch::bufferOf(std::size_t size) {
  if (size > bufferSize_) {
    buffer_ = std::make_unique_for_overwrite<char[]>(size);
    bufferSize_ = size;
  }
  return buffer_.get();
}

// The bytes are checked to be UTF-8 as they are searched; at the first that aren't, the file
// is read again the long way, which throws the failure that names them. A read that stops
// short once the file's whole size is in has reached the end, so no read is spent to see it.
bool TextFileSearch::holdsAnyInBytes(const std::string& path) {
  FileReader file(path);
  const std::size_t overlap = needles_.longest() > 0 ? needles_.longest() - 1 : 0;
  const std::size_t piece = pieceBytesFor(file.size(), pieceBytes_);
  // Room for the bytes kept from the piece before: the overlap, or a character cut at its end.
  char* const buffer = bufferOf(std::max<std::size_t>(overlap, 3) + piece);
  std::size_t kept = 0;     // bytes kept at the front from the pieces before
  std::size_t checked = 0;  // of them, those checked to be UTF-8 (the rest begin a character)
  std::size_t total = 0;
  bool found = false;
  for (bool end = false; !end;) {
    const std::size_t got = file.read(buffer + kept, piece);
    if (got == 0) break;
    total += got;
    end = got < piece && total == file.size();
    const std::string_view window(buffer, kept + got);
    const std::size_t whole = wholeUtf8Length(window);
    if (!isValidUtf8(window.substr(checked, whole - checked))) return holdsAnyInDecoded(path);
    found = found || needles_.anyIn(window);
    const std::size_t keep = std::max(std::min(overlap, window.size()), window.size() - whole);
    std::memmove(buffer, buffer + window.size() - keep, keep);
    kept = keep;
    checked = keep - (window.size() - whole);
  }
  if (checked != kept) return holdsAnyInDecoded(path);  // the file ends inside a character
  return found;
}

bool TextFileSearch::holdsAnyInDecoded(const std::string& path) {
  const std::size_t overlap = needles_.longest() > 0 ? needles_.longest() - 1 : 0;
  std::string window;  // the overlap kept from the pieces before, then the current piece
  bool found = false;
  readTextFileInPieces(
      path, encoding_,
      [&](std::string_view piece) {
        if (found) return;
        window.append(piece);
        found = needles_.anyIn(window);
        if (window.size() > overlap) window.erase(0, window.size() - overlap);
      },
      pieceBytes_);
  return found;
}

}  // namespace qm
