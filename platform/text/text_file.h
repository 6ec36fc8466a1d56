#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace qm {

// The line end that text files get on this platform: "\r\n" on Windows, "\n" elsewhere.
std::string_view platformLineEnd();

// The whole file at path as UTF-8 text: the bytes strictly decoded from encoding, with
// universal line ends. Throws std::runtime_error naming the path when the file can't be read
// (a folder, a pipe or a device included) or doesn't decode.
std::string readTextFile(const std::string& path, const std::string& encoding);

// The pieces of file read by readTextFileInPieces unless told otherwise.
inline constexpr std::size_t kTextPieceBytes = std::size_t{16} << 20;

// The bytes to read at once from a file of fileSize bytes read in pieces of pieceBytes: no more
// than a small file needs (its size, one byte to see its end, and room should it have grown),
// so that a run over many small files never clears or holds a large piece.
inline std::size_t pieceBytesFor(std::size_t fileSize, std::size_t pieceBytes) {
  constexpr std::size_t kRoomToGrow = std::size_t{64} << 10;
  return std::max<std::size_t>(std::min(pieceBytes, std::max(fileSize + 1, kRoomToGrow)), 1);
}

// The file at path as readTextFile reads it, handed to take in pieces decoded from about
// pieceBytes bytes of the file each, so that a file of any size is read in bounded memory: the
// pieces joined are readTextFile's text. A piece may stop anywhere except inside a character
// or a "\r\n". Throws as readTextFile, naming the path, once the failing piece is reached;
// the pieces before it have been taken.
void readTextFileInPieces(const std::string& path, const std::string& encoding,
                          const std::function<void(std::string_view)>& take,
                          std::size_t pieceBytes = kTextPieceBytes);

// Creates the file at path, or empties the regular file there, and writes text to it in
// encoding, with the platform's line ends; characters the encoding can't hold go as their
// escapes (textFileBytes with Unencodable::kEscape). The file is opened only once the text is
// encoded, so a text that can't be encoded leaves it as it was. Never blocks on a named pipe
// and never writes through a link at path. Throws std::runtime_error naming the path when the
// file can't be written.
void writeTextFile(const std::string& path, std::string_view text, const std::string& encoding);

}  // namespace qm
