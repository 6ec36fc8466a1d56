#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/os/file_error.h"

// The program's paths are UTF-8 text, while the system names files otherwise: the
// wide-character calls of Windows take UTF-16, and on POSIX a file name is bytes in the
// locale's encoding. These are the one place where text becomes a path and back.
//
// On POSIX a name's bytes that are no text in the locale stay as they are in its text (which is
// then not valid UTF-8 there), so that every name read from a folder names the same entry
// again. In a UTF-8 (or C) locale text and path are the same bytes.
namespace qm {

// The path named by UTF-8 text.
std::filesystem::path pathFromUtf8(const std::string& utf8);

// The UTF-8 text of a path.
std::string utf8FromPath(const std::filesystem::path& path);

// The name to give a library that opens a file by a char* path (libzip, libvips): the path's
// bytes on POSIX; the UTF-8 text itself on Windows, where those libraries take UTF-8. On POSIX
// these are the bytes a system call takes too, got without building a std::filesystem::path,
// which splits the path into its parts: a call made once per entry of a large folder uses it.
std::string libraryPath(const std::string& utf8);

// Throws qm::FileError for a Windows error code (GetLastError), naming path.
[[noreturn]] inline void throwWindowsError(const char* what, const std::string& path, unsigned long code) {
  throw FileError(what, pathFromUtf8(path), std::error_code(static_cast<int>(code), std::system_category()));
}

}  // namespace qm
