#pragma once

#include <cstddef>
#include <string>

#include "platform/os/file_descriptor.h"

namespace qm {

// A regular file open for reading. Opening refuses a folder, a pipe or a device (never
// blocking on a named pipe) and throws std::filesystem::filesystem_error naming the path, as
// does a failed read.
class FileReader {
 public:
  explicit FileReader(const std::string& path);

  // The file's size when it was opened; it may have changed since.
  std::size_t size() const { return size_; }
  // Reads up to count (more than 0) bytes into data; 0 only at the end of the file.
  std::size_t read(char* data, std::size_t count);

 private:
  std::string path_;
  FileDescriptor file_;
  std::size_t size_;
};

}  // namespace qm
