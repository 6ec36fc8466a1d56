#pragma once

#include <string>
#include <string_view>

namespace qm {

// The line end that text files get on this platform: "\r\n" on Windows, "\n" elsewhere.
std::string_view platformLineEnd();

// Every "\r\n" and every lone "\r" becomes "\n".
std::string universalLineEnds(std::string_view text);

// Every "\n" becomes platformLineEnd().
std::string platformLineEnds(std::string_view text);

// The whole file at path as UTF-8 text: the bytes strictly decoded from encoding, with
// universal line ends. Throws std::runtime_error naming the path when the file can't be read
// (a folder, a pipe or a device included) or doesn't decode.
std::string readTextFile(const std::string& path, const std::string& encoding);

// Creates or truncates the file at path and writes text to it in encoding, with the platform's
// line ends; characters the encoding can't hold go as their escapes (encodeEscaping). Throws
// std::runtime_error naming the path when the file can't be written.
void writeTextFile(const std::string& path, std::string_view text, const std::string& encoding);

// As writeTextFile, but adds the text at the end of the file (made when missing) instead of
// truncating it. Filling a file just made empty this way spares the data flush that some file
// systems (ext4) force when a truncated file is closed.
void appendTextFile(const std::string& path, std::string_view text, const std::string& encoding);

}  // namespace qm
