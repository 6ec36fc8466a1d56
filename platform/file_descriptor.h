#pragma once

#include <string>

namespace qm {

// An open file descriptor, closed when the object goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  // Closes now and returns close(2)'s result, so that a late write error (reported at close on
  // some file systems) is seen.
  int release();

 private:
  int fd_;
};

// Throws std::filesystem::filesystem_error for the system error code, naming path.
[[noreturn]] void throwFileError(const char* what, const std::string& path, int code);

}  // namespace qm
