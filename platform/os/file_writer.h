#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/os/file_descriptor.h"

namespace qm {

// Writes a file through one large buffer. The file is opened by the constructor with
// openOutput: never blocking, never through a link, and by default never replacing an entry
// that is already there.
class FileWriter {
 public:
  // Creates path, empty. Throws std::runtime_error naming the path when anything is already
  // there or the file cannot be created.
  explicit FileWriter(const std::string& path, std::size_t bufferSize = std::size_t{1} << 20);
  // Opens path as openOutput does with existing, empty. Throws std::runtime_error naming the
  // path when it can't be opened so.
  FileWriter(const std::string& path, ExistingEntry existing, std::size_t bufferSize = std::size_t{1} << 20);
  // Writes out what is buffered and closes the file; a failure then is lost: call close().
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Appends bytes. Throws std::runtime_error naming the path when writing fails.
  void write(std::string_view bytes);
  // Writes out what is buffered and closes the file. Throws std::runtime_error naming the path.
  void close();

 private:
  void flush();
  void writeOut(std::string_view bytes);

  std::string path_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
  FileDescriptor file_;
};

}  // namespace qm
