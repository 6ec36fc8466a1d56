/*
 * Closes owned descriptors and turns error codes into exceptions, with one set of definitions for
 * Windows and one for other systems; a negative descriptor means there is nothing to close.
 */
#include "platform/file_descriptor.h"

#ifdef _WIN32
#include <io.h>

#include "platform/windows_path.h"
#else
#include <unistd.h>
#endif

#include <filesystem>
#include <system_error>
#include <utility>

namespace qm {

#ifdef _WIN32
FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::_close(fd_);
}

// The member becomes -1 before the close, so the destructor won't close the same number again,
// even when this close fails.
int FileDescriptor::release() { return ::_close(std::exchange(fd_, -1)); }

void throwFileError(const char* what, const std::string& path, int code) {
  throw std::filesystem::filesystem_error(what, windowsPath(path),
                                          std::error_code(code, std::generic_category()));
}
#else
FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

int FileDescriptor::release() { return ::close(std::exchange(fd_, -1)); }

void throwFileError(const char* what, const std::string& path, int code) {
  throw std::filesystem::filesystem_error(what, std::filesystem::path(path),
                                          std::error_code(code, std::generic_category()));
}
#endif

}  // namespace qm
