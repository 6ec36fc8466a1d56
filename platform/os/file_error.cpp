/*
 * Builds the failures the file code throws, with the text "WHAT PATH: REASON" put together by one
 * helper. The FileError constructors hand paths and code to std::filesystem::filesystem_error and
 * keep the finished text in message_. fileError and throwFileError start from an errno number,
 * reworded starts from an exception already thrown, and pathFailure makes a plain
 * std::runtime_error.
 */
#include "platform/os/file_error.h"

#include "platform/os/utf8_path.h"

namespace qm {

namespace {

// The text of every failure that names what it failed on: "WHAT NAMED: REASON".
std::string failureText(const std::string& what, const std::string& named, const std::string& reason) {
  return what + " " + named + ": " + reason;
}

}  // namespace

FileError::FileError(const std::string& what, const std::filesystem::path& path, std::error_code code)
    : FileError(what, path, code, code.message()) {}

// The base class words its own what() as the library likes, so the text to show is built apart
// from it.
FileError::FileError(const std::string& what, const std::filesystem::path& path, std::error_code code,
                     const std::string& reason)
    : std::filesystem::filesystem_error(what, path, code),
      message_(failureText(what, utf8FromPath(path), reason)) {}

FileError::FileError(const std::string& what, const std::filesystem::path& from,
                     const std::filesystem::path& to, std::error_code code)
    : std::filesystem::filesystem_error(what, from, to, code),
      message_(failureText(what, utf8FromPath(from) + " to " + utf8FromPath(to), code.message())) {}

FileError fileError(const std::string& what, const std::string& path, int code) {
  // The generic category is the one for errno numbers, so ENOENT here compares equal to
  // std::errc::no_such_file_or_directory.
  return FileError(what, pathFromUtf8(path), std::error_code(code, std::generic_category()));
}

std::runtime_error pathFailure(const std::string& what, const std::string& path, const std::string& reason) {
  return std::runtime_error(failureText(what, path, reason));
}

std::runtime_error pathFailure(const std::string& what, const std::string& from, const std::string& to,
                               const std::string& reason) {
  return std::runtime_error(failureText(what, from + " to " + to, reason));
}

void throwFileError(const std::string& what, const std::string& path, int code) {
  throw fileError(what, path, code);
}

FileError reworded(const std::string& what, const std::filesystem::filesystem_error& failure) {
  // An empty second path marks a failure with one path; the two-path form would read "WHAT a to :
  // REASON".
  if (failure.path2().empty()) return FileError(what, failure.path1(), failure.code());
  return FileError(what, failure.path1(), failure.path2(), failure.code());
}

}  // namespace qm
