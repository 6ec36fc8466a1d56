#pragma once

#include <cstddef>
#include <string>

// The system calls under file_descriptor.cpp, defined for POSIX in file_descriptor_posix.cpp and
// for Windows in file_descriptor_windows.cpp. Each returns what the call does (a negative result
// with errno set for a failure) and retries nothing.
namespace qm::native {

int closeDescriptor(int fd);
// Reads or writes at most size bytes; Windows takes up to INT_MAX at a time.
std::ptrdiff_t readDescriptor(int fd, char* data, std::size_t size);
std::ptrdiff_t writeDescriptor(int fd, const char* data, std::size_t size);
// Opens path for reading without blocking on a named pipe; a folder fails with EISDIR where
// the system can't open one.
int openToRead(const std::string& path);

enum class FileKind { kRegular, kFolder, kOther };
struct OpenFileStatus {
  FileKind kind = FileKind::kOther;
  long long size = 0;
};
// fstat of fd; false with errno set when it fails.
bool statusOf(int fd, OpenFileStatus& status);
// Clears O_NONBLOCK on fd; false with errno set when it fails. Windows has no such flag.
bool clearNonBlocking(int fd);

}  // namespace qm::native

namespace qm {

// Throws std::runtime_error "cannot write PATH: WHAT is there, not a regular file".
[[noreturn]] void refuseOutput(const std::string& path, const char* what);

}  // namespace qm
