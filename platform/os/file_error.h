#pragma once

#include <filesystem>
#include <stdexcept>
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

// A failure that names an entry by its UTF-8 path and has no error code (what is there is not
// what was asked for, a library's own error): what() reads as a FileError's, "WHAT PATH: REASON"
// ("cannot write document", "a.docx", "disk full" gives "cannot write document a.docx: disk
// full"), where path may say more of the entry ("a.docx as a .docx document"). It is a plain
// std::runtime_error, so the guards that catch a filesystem_error for its code let it pass; a
// failure with a code is a FileError.
std::runtime_error pathFailure(const std::string& what, const std::string& path, const std::string& reason);
// The same for two paths: "WHAT FROM to TO: REASON".
std::runtime_error pathFailure(const std::string& what, const std::string& from, const std::string& to,
                               const std::string& reason);

// Throws fileError(what, path, code).
[[noreturn]] void throwFileError(const std::string& what, const std::string& path, int code);

// The same failure in this program's words: a filesystem_error the standard library threw, whose
// what() is its own "filesystem error: ..." text, as "cannot VERB PATH: REASON" (or the two-path
// form), with what as "cannot VERB" and the failure's paths and code kept.
FileError reworded(const std::string& what, const std::filesystem::filesystem_error& failure);

}  // namespace qm
