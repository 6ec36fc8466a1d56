#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/os/file_error.h"

// The program's paths are UTF-8 text, while the wide-character calls of Windows take UTF-16:
// these turn one into the other. On POSIX they pass the bytes through as they are.
namespace qm {

// The path named by UTF-8 text.
inline std::filesystem::path windowsPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// The UTF-8 text of a path.
inline std::string utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// Throws qm::FileError for a Windows error code (GetLastError), naming path.
[[noreturn]] inline void throwWindowsError(const char* what, const std::string& path, unsigned long code) {
  throw FileError(what, windowsPath(path), std::error_code(static_cast<int>(code), std::system_category()));
}

}  // namespace qm
