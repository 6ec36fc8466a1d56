#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace qm {

// A file system failure whose what() reads "cannot VERB PATH: REASON" (or "cannot move FROM to
// TO: REASON" for two paths), REASON being the system's text for the code unless one is given.
// It stays a std::filesystem::filesystem_error, so callers still read its code and paths.
class FileError : public std::filesystem::filesystem_error {
 public:
  FileError(const std::string& what, const std::filesystem::path& path, std::error_code code);
  FileError(const std::string& what, const std::filesystem::path& path, std::error_code code,
            const std::string& reason);
  FileError(const std::string& what, const std::filesystem::path& from, const std::filesystem::path& to,
            std::error_code code);
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// The failure for a POSIX error number, naming path ("cannot open", "a.txt", ENOENT gives
// "cannot open a.txt: No such file or directory").
FileError fileError(const std::string& what, const std::string& path, int code);

// Throws fileError(what, path, code).
[[noreturn]] void throwFileError(const std::string& what, const std::string& path, int code);

// Re-says a failure the standard library threw (its own "filesystem error: ..." text) as what
// done to its paths.
FileError reworded(const std::string& what, const std::filesystem::filesystem_error& failure);

}  // namespace qm
