#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/text_file.h"

namespace qm {

// Whether the text of the file at path, read as readTextFile reads it, holds any of needles
// (UTF-8, compared byte for byte). The file is read in pieces of about pieceBytes bytes, each
// searched together with the end of the one before it (the longest needle's length less one
// byte), so that a needle across two pieces is found and memory stays bounded whatever the
// file's size. The whole file is decoded even once a needle is found: a file that doesn't
// decode throws as readTextFile, naming the path.
bool textFileHoldsAny(const std::string& path, const std::string& encoding,
                      const std::vector<std::string>& needles, std::size_t pieceBytes = kTextPieceBytes);

}  // namespace qm
