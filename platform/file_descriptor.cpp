#include "platform/file_descriptor.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <utility>

namespace qm {

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

int FileDescriptor::release() { return ::close(std::exchange(fd_, -1)); }

void throwFileError(const char* what, const std::string& path, int code) {
  throw std::filesystem::filesystem_error(what, std::filesystem::path(path),
                                          std::error_code(code, std::generic_category()));
}

}  // namespace qm
