#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/needle_set.h"
#include "platform/text/text_file.h"

namespace qm {

// Searches text files for any of a set of needles, one file after another, keeping its
// buffers from one file to the next.
class TextFileSearch {
 public:
  TextFileSearch(const std::string& encoding, const std::vector<std::string>& needles,
                 std::size_t pieceBytes = kTextPieceBytes);

  // Whether the text of the file at path, read as readTextFile reads it, holds any of the
  // needles (UTF-8, compared byte for byte). The file is read in pieces of at most about
  // pieceBytes bytes, each searched together with the end of the one before it (the longest
  // needle's length less one byte), so that a needle across two pieces is found and memory
  // stays bounded whatever the file's size. The whole file is decoded even once a needle is
  // found: a file that doesn't decode throws as readTextFile, naming the path.
  bool holdsAny(const std::string& path);

 private:
  bool holdsAnyInBytes(const std::string& path);
  bool holdsAnyInDecoded(const std::string& path);
  char* bufferOf(std::size_t size);

  std::string encoding_;
  NeedleSet needles_;
  std::size_t pieceBytes_;
  // In UTF-8 valid bytes are their own text, and no needle can tell the file's line ends from
  // universal ones when none holds a line end, so the bytes are searched as they are read.
  bool bytesAreText_;
  std::unique_ptr<char[]> buffer_;
  std::size_t bufferSize_ = 0;
};

}  // namespace qm
